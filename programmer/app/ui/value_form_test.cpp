// The value dialog of the fill and edit commands typed at as a user types:
// each key pressed and released through the dialog's window, so it goes to
// whatever has the focus at that moment (a Tab's release lands in the field
// the Tab moved to).
#include "programmer/app/ui/value_form.h"

#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>

namespace brennik {
namespace {

class ValueDialogTyping : public WindowTestEnvironment {
protected:
    // The window on a 16F84 in the given language; the value dialog is
    // shown and handed to `use`, which ends it by keys.
    MainWindow& Start(int language)
    {
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Device", std::to_string(FindDeviceByName("PIC 16F84")->Number));
        s.WriteString("Language", std::to_string(language));
        form = std::make_unique<MainWindow>();
        form->ProbePort = [](const std::string&) { return true; };
        form->ExecDialog = [this](QDialog& dialog) {
            auto* d = qobject_cast<ValueDialog*>(&dialog);
            EXPECT_NE(d, nullptr);
            if (!d || !use) return int(QDialog::Rejected);
            d->show();
            QApplication::setActiveWindow(d);
            use(*d);
            const int result = d->isVisible() ? int(QDialog::Rejected) : d->result();
            d->hide();
            // The window the dialog came from is active again, as after a
            // modal dialog.
            if (form->isVisible()) QApplication::setActiveWindow(form.get());
            return result;
        };
        form->FormCreate();
        EXPECT_EQ(CurrentLanguage(), language);
        return *form;
    }

    // One key pressed and released, each through the window.
    static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // Text typed key by key; a character beyond ASCII is sent as its own key.
    static void Type(QWidget* window, const QString& text)
    {
        for (QChar c : text) {
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(QTest::asciiToKey(char(c.unicode())))
                                                   : Qt::Key(c.unicode());
            QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, QString(c), Qt::NoModifier);
        }
    }
    // Tab (or Shift+Tab) until `field` has the focus.
    static void TabTo(QWidget* window, QWidget* field, bool back = false)
    {
        for (int i = 0; i < 8 && QApplication::focusWidget() != field; ++i)
            Key(window, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        ASSERT_EQ(QApplication::focusWidget(), field);
    }
    static QString Focused()
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString("nothing");
    }

    std::function<void(ValueDialog&)> use;
};

TEST_F(ValueDialogTyping, MovingThroughTheFieldsKeepsTheTypedValueInEveryLanguage)
{
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        MainWindow& f = Start(language);
        auto code = f.Buffers.CodeBuffer(0);

        // Fill Buffer: 4660, Tab, Tab (the second Tab's release lands in
        // Ascii), the arrows, Shift and Home there, then Enter.
        use = [](ValueDialog& d) {
            EXPECT_EQ(Focused(), "Edit1");
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, "4660");
            EXPECT_EQ(d.Edit2->text(), "1234");
            EXPECT_EQ(d.Edit3->text(), "4");
            Key(&d, Qt::Key_Tab);
            Key(&d, Qt::Key_Tab);
            EXPECT_EQ(Focused(), "Edit3");
            for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift})
                Key(&d, k);
            Key(&d, Qt::Key_Left, Qt::ShiftModifier);
            EXPECT_EQ(d.Edit1->text(), "4660");
            EXPECT_EQ(d.Edit2->text(), "1234");
            Key(&d, Qt::Key_Return);
        };
        f.Action("Settings1")->trigger();
        EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0x1234), 1024);

        // Fill Buffer From: the value kept (3FFF) through Decimal,
        // Hexadecimal and Ascii on the way to From and To.  The dialog
        // opens in Ascii, the field used last: Shift+Tab twice to Decimal.
        std::fill(code.begin(), code.begin() + 1024, 0);
        use = [](ValueDialog& d) {
            EXPECT_EQ(Focused(), "Edit3");
            Key(&d, Qt::Key_Tab, Qt::ShiftModifier);
            Key(&d, Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(Focused(), "Edit1");
            for (int i = 0; i < 3; ++i) Key(&d, Qt::Key_Tab);
            EXPECT_EQ(Focused(), "Edit4");
            Type(&d, "10");
            Key(&d, Qt::Key_Tab);
            Type(&d, "1F");
            EXPECT_EQ(d.Edit1->text(), "16383");
            EXPECT_EQ(d.Edit2->text(), "3FFF");
            Key(&d, Qt::Key_Return);
        };
        f.Action("mclroff1")->trigger();
        EXPECT_EQ(code[0x0F], 0);
        EXPECT_EQ(code[0x10], 0x3FFF);
        EXPECT_EQ(code[0x1F], 0x3FFF);
        EXPECT_EQ(code[0x20], 0);

        // A character typed in Ascii still sets the value.
        use = [](ValueDialog& d) {
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, "A");
            EXPECT_EQ(d.Edit1->text(), "65");
            EXPECT_EQ(d.Edit2->text(), "0041");
            Key(&d, Qt::Key_Return);
        };
        f.Action("Settings1")->trigger();
        EXPECT_EQ(code[0], 0x41);
        form.reset();
    }
}

TEST_F(ValueDialogTyping, AsciiIsTheViewsCodePageBothWays)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    const struct {
        const char* hex;
        QString ascii;
        const char* decimal;
    } cases[] = {{"0080", QStringLiteral("\u20AC"), "128"}, {"0085", QStringLiteral("\u2026"), "133"}, {"0093", QStringLiteral("\u201C"), "147"},
                 {"0099", QStringLiteral("\u2122"), "153"}, {"009F", QStringLiteral("\u0178"), "159"}, {"00E9", QStringLiteral("\u00E9"), "233"},
                 {"0041", "A", "65"}};
    use = [&](ValueDialog& d) {
        Key(&d, Qt::Key_Tab);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.hex);
            // Hexadecimal to Ascii: the character the views show for the byte.
            Type(&d, c.hex);
            EXPECT_EQ(d.Edit3->text(), c.ascii);
            // Ascii to the others: the byte of the character.
            Key(&d, Qt::Key_Tab);
            Type(&d, "x");
            EXPECT_EQ(d.Edit1->text(), "120");
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.ascii);
            EXPECT_EQ(d.Edit1->text(), c.decimal);
            EXPECT_EQ(d.Edit2->text(), c.hex);
            Key(&d, Qt::Key_Tab, Qt::ShiftModifier);
        }
        Key(&d, Qt::Key_Tab);
        // A character the code page lacks is "?", as on the clipboard.
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        Type(&d, QStringLiteral("\u0416"));
        EXPECT_EQ(d.Edit1->text(), "63");
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        Type(&d, QStringLiteral("\u20AC"));
        Key(&d, Qt::Key_Return);
    };
    f.Action("Settings1")->trigger();
    EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0x80), 1024);
    // The dialog opened on such a byte shows its character.
    use = [](ValueDialog& d) { EXPECT_EQ(d.Edit3->text(), QStringLiteral("\u2122")); };
    f.Buffers.DataBuffer(0)[5] = 0x99;
    f.ShowDataBuffer();
    f.SetCaret(f.Data1, {1, 22});
    f.Action("FillBuffer2")->trigger();
}

TEST_F(ValueDialogTyping, DigitFieldsTakeNoOtherCharacterTypedPastedOrComposed)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    const QString euro = QStringLiteral("\u20AC");
    use = [&](ValueDialog& d) {
        // Typed: the character is refused and nothing follows from it.
        Type(&d, euro);
        EXPECT_EQ(d.Edit1->text(), "16383");
        Key(&d, Qt::Key_Tab);
        Type(&d, euro);
        EXPECT_EQ(d.Edit2->text(), "3FFF");
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        Type(&d, "1" + euro + "b");
        EXPECT_EQ(d.Edit2->text(), "1B");
        EXPECT_EQ(d.Edit1->text(), "27");
        // Pasted into Decimal: only the digits.
        Key(&d, Qt::Key_Tab, Qt::ShiftModifier);
        QApplication::clipboard()->setText("4" + euro + "6");
        Key(&d, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.Edit1->text(), "46");
        EXPECT_EQ(d.Edit2->text(), "002E");
        // Composed by an input method into Hexadecimal.
        Key(&d, Qt::Key_Tab);
        QInputMethodEvent compose;
        compose.setCommitString(euro + "2f");
        QApplication::sendEvent(QApplication::focusWidget(), &compose);
        EXPECT_EQ(d.Edit2->text(), "2F");
        Key(&d, Qt::Key_Right);   // a key released there: the others follow
        EXPECT_EQ(d.Edit1->text(), "47");
        // From and To share the filter.
        Key(&d, Qt::Key_Tab);
        Key(&d, Qt::Key_Tab);
        EXPECT_EQ(Focused(), "Edit4");
        Type(&d, euro);
        EXPECT_EQ(d.Edit4->text(), "0000");
        Type(&d, "2" + euro + "0");
        EXPECT_EQ(d.Edit4->text(), "20");
        Key(&d, Qt::Key_Tab);
        QApplication::clipboard()->setText("x3" + euro + "f");
        Key(&d, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.Edit5->text(), "3F");
        Key(&d, Qt::Key_Return);
    };
    f.Action("mclroff1")->trigger();
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text;
    EXPECT_EQ(code[0x1F], 0x3FFF);
    EXPECT_EQ(code[0x20], 47);
    EXPECT_EQ(code[0x3F], 47);
    EXPECT_EQ(code[0x40], 0x3FFF);
}

// OK writes what the fields show: a field emptied (deleted, or replaced by
// a pasted character it refuses) empties the others, and OK with an empty
// field or a decimal beyond 32 bits writes nothing, says why and stays open
// on that field.
TEST_F(ValueDialogTyping, OkWritesNothingUnlessTheFieldsHoldTheValue)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    const std::string empty = Say(kEmptyValueField);
    const struct {
        const char* what;
        const char* command;   // Fill Buffer, or Fill Buffer From (the range)
        int field;             // the field changed: 1..3 value, 4 From, 5 To
        std::function<void(QWidget*)> change;
        std::string message;
        int refusedAt;         // the field that gets the focus
        int first, last;       // the words written once the field holds a value again
    } cases[] = {
        {"Decimal deleted", "Settings1", 1, [](QWidget* d) { Key(d, Qt::Key_Backspace); }, empty, 1, 0, 0x3FF},
        {"Decimal pasted over with a letter", "Settings1", 1,
         [](QWidget* d) {
             QApplication::clipboard()->setText("x");
             Key(d, Qt::Key_V, Qt::ControlModifier);
         },
         empty, 1, 0, 0x3FF},
        {"Hexadecimal deleted", "Settings1", 2, [](QWidget* d) { Key(d, Qt::Key_Delete); }, empty, 1, 0, 0x3FF},
        {"Ascii deleted", "Settings1", 3, [](QWidget* d) { Key(d, Qt::Key_Backspace); }, empty, 1, 0, 0x3FF},
        {"Decimal beyond 32 bits", "Settings1", 1, [](QWidget* d) { Type(d, "99999999999"); },
         "'99999999999' is not a valid integer value", 1, 0, 0x3FF},
        {"From deleted", "mclroff1", 4, [](QWidget* d) { Key(d, Qt::Key_Backspace); }, empty, 4, 0x10, 0x3FF},
        {"To deleted", "mclroff1", 5, [](QWidget* d) { Key(d, Qt::Key_Backspace); }, empty, 5, 0, 0x1F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(code.begin(), code.begin() + 1024, 0);
        bool refused = false;
        use = [&](ValueDialog& d) {
            QLineEdit* fields[] = {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5};
            TabTo(&d, fields[c.field - 1], c.field < 4);
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            c.change(&d);
            if (c.field <= 3 && c.message == empty) {
                for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3})
                    EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
            }
            messages.boxes.clear();
            Key(&d, Qt::Key_Return);
            refused = d.isVisible();
            ASSERT_TRUE(refused);
            ASSERT_FALSE(messages.boxes.empty());
            EXPECT_EQ(messages.boxes.back().text, c.message);
            EXPECT_EQ(QApplication::focusWidget(), fields[c.refusedAt - 1]);
            // Fields that hold a value again: OK writes it.
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.refusedAt == 1 ? "4660" : c.refusedAt == 4 ? "10" : "1F");
            if (c.refusedAt != 1) {
                TabTo(&d, d.Edit1, true);
                Key(&d, Qt::Key_A, Qt::ControlModifier);
                Type(&d, "4660");
            }
            EXPECT_EQ(d.Edit2->text(), "1234");
            Key(&d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        };
        f.Action(c.command)->trigger();
        EXPECT_TRUE(refused);
        EXPECT_EQ(code[size_t(c.first)], 0x1234);
        EXPECT_EQ(code[size_t(c.last)], 0x1234);
        EXPECT_EQ(code[size_t(std::max(c.first - 1, 0))], c.first > 0 ? 0 : 0x1234);
        EXPECT_EQ(code[size_t(std::min(c.last + 1, 0x3FF))], c.last < 0x3FF ? 0 : 0x1234);
    }

    // Refused, then Cancel: nothing is written at all.
    std::fill(code.begin(), code.begin() + 1024, 0);
    use = [](ValueDialog& d) {
        TabTo(&d, d.Edit1, true);
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        Key(&d, Qt::Key_Backspace);
        Key(&d, Qt::Key_Return);
        Key(&d, Qt::Key_Escape);
    };
    f.Action("Settings1")->trigger();
    EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0), 1024);
}

// The pixel over a column (from 1) of a line (from 1) in a view.
QPoint Over(TzqEditWidget* view, int column, int line)
{
    const TzqCustomEdit& e = view->Editor();
    return {e.TextOffset() + (column - 1) * e.CharWidth() + e.CharWidth() / 4,
            (line - e.TopLine()) * e.LineHeight() + e.LineHeight() / 2};
}

// After a dialog opened from a hex view, by OK or by Esc, the digits typed
// next go into the location the dialog was for (a fill: the one the caret
// was on), in both views; no other word changes.
TEST_F(ValueDialogTyping, DigitsTypedAfterTheDialogGoWhereTheCaretWas)
{
    MainWindow& f = Start(LangEnglish);
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    enum Way { EditLocation, DoubleClick, Fill };
    const struct {
        const char* what;
        bool code;
        Way way;
        bool ok;
        uint16_t afterDialog;   // the location's value when the dialog has closed
        uint16_t afterTyping;   // and when 2, 2 were typed
    } cases[] = {
        {"code, Edit Location, OK", true, EditLocation, true, 0x1234, 0x2234},
        {"code, Edit Location, Esc", true, EditLocation, false, 0x3FFF, 0x22FF},
        {"code, double-click, OK", true, DoubleClick, true, 0x1234, 0x2234},
        {"code, double-click, Esc", true, DoubleClick, false, 0x3FFF, 0x22FF},
        {"code, Fill Buffer, OK", true, Fill, true, 0x1234, 0x2234},
        {"data, Edit Location, OK", false, EditLocation, true, 0x34, 0x22},
        {"data, Edit Location, Esc", false, EditLocation, false, 0xFF, 0x22},
        {"data, double-click, OK", false, DoubleClick, true, 0x34, 0x22},
        {"data, double-click, Esc", false, DoubleClick, false, 0xFF, 0x22},
        {"data, Fill Buffer, OK", false, Fill, true, 0x34, 0x22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto region = c.code ? f.Buffers.CodeBuffer(0) : f.Buffers.DataBuffer(0);
        const uint16_t blank = c.code ? 0x3FFF : 0xFF;
        std::fill(region.begin(), region.begin() + (c.code ? 1024 : 64), blank);
        f.Action("Refresh1")->trigger();
        TzqEditWidget* view = c.code ? f.RichEdit1 : f.Data1;
        // Code view: word 0001 (line 1, column 12); data view: byte 0011h
        // (line 3, column 10).
        const int line = c.code ? 1 : 3, column = c.code ? 12 : 10, location = c.code ? 1 : 0x11;
        const uint16_t first = region[c.code ? 0 : 0x10];
        int shown = 0;
        use = [&](ValueDialog& d) {
            ++shown;
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, "4660");
            Key(&d, c.ok ? Qt::Key_Return : Qt::Key_Escape);
        };
        if (c.way == DoubleClick) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, Over(view, column, line));
        } else {
            // Click the line's first value, then Right to the location, then
            // the view's menu by Shift+F10 and its item by its letter.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, Over(view, 7, line));
            for (int i = 7; i < column; ++i) Key(&f, Qt::Key_Right);
            ASSERT_EQ(f.Caret(view), (TViewCaret{line, column}));
            Key(&f, Qt::Key_F10, Qt::ShiftModifier);
            QWidget* menu = QApplication::activePopupWidget();
            ASSERT_NE(menu, nullptr);
            Key(menu, c.way == EditLocation ? Qt::Key_E : Qt::Key_F);
        }
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(region[size_t(location)], c.afterDialog);
        EXPECT_FALSE(view->Editor().HasSelection());
        ASSERT_EQ(QApplication::focusWidget(), view);
        Type(&f, "22");
        EXPECT_EQ(region[size_t(location)], c.afterTyping);
        EXPECT_EQ(region[c.code ? 0 : 0x10], c.way == Fill ? c.afterDialog : first) << "the line's first value";
    }
}

// It opens over the main window's middle every time, wherever it was moved
// the time before.
TEST_F(ValueDialogTyping, OpensInTheSamePlaceEveryTime)
{
    MainWindow& f = Start(LangEnglish);
    f.show();
    f.move(40, 30);
    QApplication::processEvents();
    const QPoint middle = f.mapToGlobal(QPoint(f.width() / 2, f.height() / 2));
    std::vector<QRect> places;
    use = [&places](ValueDialog& d) {
        places.push_back(d.geometry());
        d.move(d.pos() + QPoint(120, -70));   // as a user drags it
    };
    for (const char* command : {"Settings1", "Settings1", "mclroff1", "Settings1"}) f.Action(command)->trigger();
    ASSERT_EQ(places.size(), 4u);
    for (const QRect& place : places) EXPECT_LE((place.center() - middle).manhattanLength(), 2) << place.x();
    EXPECT_EQ(places[0], places[1]);
    EXPECT_EQ(places[0], places[3]);
}

}  // namespace
}  // namespace brennik
