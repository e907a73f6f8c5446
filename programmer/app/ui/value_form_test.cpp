// The value dialog of the fill and edit commands typed at as a user types:
// each key pressed and released through the dialog's window, so it goes to
// whatever has the focus at that moment (a Tab's release lands in the field
// the Tab moved to).
#include "programmer/app/ui/value_form.h"

#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/lang/lang.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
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
