// The value dialog of the fill and edit commands typed at as a user types:
// each key pressed and released through the dialog's window, so it goes to
// whatever has the focus at that moment (a Tab's release lands in the field
// the Tab moved to).
#include "programmer/app/ui/value_form.h"

#include "programmer/app/image_formats.h"
#include "programmer/app/ui/language_apply.h"
#include "programmer/app/ui/window_fixture.h"
#include "programmer/devices/catalogue.h"
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/window_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace brennik {
namespace {

class ValueDialogTyping : public WindowTestEnvironment {
protected:
    // The window on a 16F84 in the given language; the value dialog is
    // shown and handed to `use`, which ends it by keys.
    MainWindow& Start(int language, const char* device = "PIC 16F84")
    {
        Settings s;
        s.WriteString("Programmer", "0");
        s.WriteString("Device", std::to_string(FindDeviceByName(device)->Number));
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

    // The active buffer saved by Save As as Intel HEX: its bytes by address.
    std::map<uint32_t, uint8_t> Saved(MainWindow& f)
    {
        const QString path = dir.filePath("saved.hex");
        QFile::remove(path);
        f.FileDialog = [path](bool save, int& type) {
            EXPECT_TRUE(save);
            type = 1;
            return path.toStdString();
        };
        f.Action("SaveAs1")->trigger();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        std::map<uint32_t, uint8_t> bytes;
        uint32_t base = 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const std::string text = line.trimmed().toStdString();
            if (text.empty()) continue;
            ImageRecord r;
            ParseIntelRecord(text, false, r);
            EXPECT_TRUE(r.checksumOk && r.problem == RecordProblem::None) << text;
            if (r.kind == RecordKind::Base) base = r.base;
            if (r.kind == RecordKind::Data)
                for (int i = 0; i < r.length; ++i) bytes[base + r.address + uint32_t(i)] = r.data[size_t(i)];
        }
        return bytes;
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

// Values over the whole unsigned 32-bit range typed into Decimal or
// Hexadecimal, on a 14-bit code word, a data byte, a 16-bit and an 8-bit
// serial EEPROM: the fields show the value as it is written (masked to the
// location) and the saved file holds it, by Fill and by Edit Location.
TEST_F(ValueDialogTyping, EveryValueOf32BitsIsWrittenMaskedAsTheFieldsShowIt)
{
    const struct {
        const char* device;
        bool code;   // the code view, or the data view
    } places[] = {{"PIC 16F84", true}, {"PIC 16F84", false}, {"93C46", true}, {"24C256", true}};
    const struct {
        bool hex;   // typed into Hexadecimal, or Decimal
        const char* typed;
        uint16_t words[4];   // written, in the order of places
    } rows[] = {
        {true, "FFFFFFFF", {0x3FFF, 0xFF, 0xFFFF, 0xFF}},
        {true, "FFFFFFFE", {0x3FFE, 0xFE, 0xFFFE, 0xFE}},
        {true, "80000000", {0x0000, 0x00, 0x0000, 0x00}},
        {true, "7FFFFFFF", {0x3FFF, 0xFF, 0xFFFF, 0xFF}},
        {true, "8000ABCD", {0x2BCD, 0xCD, 0xABCD, 0xCD}},
        {true, "0", {0x0000, 0x00, 0x0000, 0x00}},
        {false, "4294967295", {0x3FFF, 0xFF, 0xFFFF, 0xFF}},
        {false, "4294967294", {0x3FFE, 0xFE, 0xFFFE, 0xFE}},
        {false, "2147483648", {0x0000, 0x00, 0x0000, 0x00}},
        {false, "2147483647", {0x3FFF, 0xFF, 0xFFFF, 0xFF}},
        {false, "4660", {0x1234, 0x34, 0x1234, 0x34}},
    };
    for (size_t p = 0; p < std::size(places); ++p) {
        const auto& place = places[p];
        MainWindow& f = Start(LangEnglish, place.device);
        const TDevice& device = f.CurrentDevice;
        const int size = place.code ? device.CodeSize : device.DataSize;
        auto region = place.code ? f.Buffers.CodeBuffer(0) : f.Buffers.DataBuffer(0);
        // A word of the saved file: code words low byte first (one byte on a
        // byte-wide device), data bytes as the low bytes of words.
        const auto word = [&](const std::map<uint32_t, uint8_t>& bytes, int i) {
            const auto at = [&](uint32_t a) { return bytes.count(a) ? int(bytes.at(a)) : -1; };
            if (!place.code) return at(2 * uint32_t(device.DataAddress) + 2 * uint32_t(i));
            if (device.BlankValue == 0xFF) return at(uint32_t(i));
            return at(2 * uint32_t(i)) | at(2 * uint32_t(i) + 1) << 8;
        };
        for (const auto& row : rows) {
            for (bool fill : {true, false}) {
                SCOPED_TRACE(std::string(place.device) + (place.code ? " code " : " data ") + row.typed +
                             (fill ? " Fill" : " Edit Location"));
                const int expected = row.words[p];
                const uint16_t other = place.code ? 0x0A5A & device.BlankValue : 0x5A;
                std::fill(region.begin(), region.begin() + size, other);
                f.Action("Refresh1")->trigger();
                use = [&](ValueDialog& d) {
                    TabTo(&d, row.hex ? d.Edit2 : d.Edit1, !row.hex);
                    Key(&d, Qt::Key_A, Qt::ControlModifier);
                    Type(&d, row.typed);
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%04X", unsigned(expected));
                    EXPECT_EQ((row.hex ? d.Edit1 : d.Edit2)->text().toStdString(),
                              row.hex ? std::to_string(expected) : std::string(hex));
                    EXPECT_EQ(d.Edit3->text(), QString(QChar(expected & 0xFF)));
                    Key(&d, Qt::Key_Return);
                    EXPECT_FALSE(d.isVisible());
                };
                if (fill) {
                    f.Action(place.code ? "Settings1" : "FillDataBuffer1")->trigger();
                } else {
                    // Location 9: line 2, the second value.
                    f.SetCaret(place.code ? f.RichEdit1 : f.Data1, {2, place.code ? 12 : 10});
                    f.Action(place.code ? "FillBuffer1" : "FillBuffer2")->trigger();
                }
                EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text;
                const auto bytes = Saved(f);
                if (fill) {
                    EXPECT_EQ(word(bytes, 0), expected);
                    EXPECT_EQ(word(bytes, size - 1), expected);
                } else {
                    EXPECT_EQ(word(bytes, 8), other);
                    EXPECT_EQ(word(bytes, 9), expected);
                    EXPECT_EQ(word(bytes, 10), other);
                }
            }
        }
        form.reset();
    }
}

// Fill Buffer From takes From and To over the whole unsigned range: a To
// past the region is lowered to its end, a From past it writes nothing; a
// ninth digit is refused with a message and OK stays open on the field.
TEST_F(ValueDialogTyping, FromAndToAreUnsigned)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    const struct {
        const char* from;
        const char* to;
        int first, last;   // written; first > last: nothing
    } cases[] = {
        {"0010", "FFFFFFFF", 0x10, 0x3FF}, {"0", "80000000", 0, 0x3FF},       {"80000000", "FFFFFFFF", 1, 0},
        {"FFFFFFFF", "FFFFFFFF", 1, 0},    {"000003FF", "7FFFFFFF", 0x3FF, 0x3FF}, {"0400", "FFFFFFFF", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        std::fill(code.begin(), code.begin() + 1024, 0);
        use = [&](ValueDialog& d) {
            TabTo(&d, d.Edit4);
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.from);
            Key(&d, Qt::Key_Tab);
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.to);
            Key(&d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        };
        f.Action("mclroff1")->trigger();
        EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front().text;
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ(code[size_t(i)], i >= c.first && i <= c.last ? 0x3FFF : 0) << i;
    }
    // One digit too many in To: said when typed and at OK, which stays open
    // on To; eight digits again write.
    std::fill(code.begin(), code.begin() + 1024, 0);
    bool refused = false;
    use = [&](ValueDialog& d) {
        TabTo(&d, d.Edit5);
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        Type(&d, "100000000");
        EXPECT_EQ(d.Edit5->text(), "100000000");
        ASSERT_FALSE(messages.boxes.empty());
        EXPECT_EQ(messages.boxes.back().text, Say(kValueBeyond32Bits, {"100000000", "FFFFFFFF"}));
        messages.boxes.clear();
        Key(&d, Qt::Key_Return);
        refused = d.isVisible();
        ASSERT_FALSE(messages.boxes.empty());
        EXPECT_EQ(messages.boxes.back().text, Say(kValueBeyond32Bits, {"100000000", "FFFFFFFF"}));
        EXPECT_EQ(QApplication::focusWidget(), d.Edit5);
        Key(&d, Qt::Key_Backspace);
        Key(&d, Qt::Key_Return);
    };
    f.Action("mclroff1")->trigger();
    EXPECT_TRUE(refused);
    EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0x3FFF), 1024);
}

// One digit or character too many in a value field: said when typed, the
// other fields keep the value they showed, and OK says it again and stays
// open on that field; nothing is written.
TEST_F(ValueDialogTyping, OneDigitTooManyIsRefusedWithAMessage)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    const struct {
        int field;   // 1 Decimal, 2 Hexadecimal, 3 Ascii
        const char* good;
        const char* tooMany;
        std::string message;
    } cases[] = {
        {1, "4294967295", "42949672950", Say(kValueBeyond32Bits, {"42949672950", "4294967295"})},
        {1, "429496729", "4294967296", Say(kValueBeyond32Bits, {"4294967296", "4294967295"})},
        {2, "12345678", "123456789", Say(kValueBeyond32Bits, {"123456789", "FFFFFFFF"})},
        {2, "FFFFFFFF", "FFFFFFFF0", Say(kValueBeyond32Bits, {"FFFFFFFF0", "FFFFFFFF"})},
        {3, "A", "AB", Say(kMoreThanOneCharacter, {"AB"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooMany);
        std::fill(code.begin(), code.begin() + 1024, 0);
        use = [&](ValueDialog& d) {
            QLineEdit* fields[] = {d.Edit1, d.Edit2, d.Edit3};
            QLineEdit* field = fields[c.field - 1];
            TabTo(&d, field, c.field == 1);
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.good);
            QStringList shown;
            for (QLineEdit* e : fields) shown << e->text();
            messages.boxes.clear();
            Type(&d, QString(c.tooMany).mid(int(std::strlen(c.good))));
            EXPECT_EQ(field->text(), c.tooMany);
            ASSERT_EQ(messages.boxes.size(), 1u);
            EXPECT_EQ(messages.boxes.back().text, c.message);
            for (int i = 0; i < 3; ++i) {
                if (i != c.field - 1) {
                    EXPECT_EQ(fields[i]->text(), shown[i]);
                }
            }
            messages.boxes.clear();
            Key(&d, Qt::Key_Return);
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(messages.boxes.size(), 1u);
            EXPECT_EQ(messages.boxes.back().text, c.message);
            EXPECT_EQ(QApplication::focusWidget(), field);
            Key(&d, Qt::Key_Escape);
        };
        f.Action("Settings1")->trigger();
        EXPECT_EQ(std::count(code.begin(), code.begin() + 1024, 0), 1024);
    }
}

// The Ascii field stands in the code page of the language's windows: in
// Russian Cyrillic (Windows-1251), in the others Western (Windows-1252).  A
// character the page has writes its byte; one it lacks is refused with a
// message and writes nothing.
TEST_F(ValueDialogTyping, AsciiIsTheLanguagesCodePage)
{
    const struct {
        int language;
        QString typed;
        int byte;   // -1: refused
    } cases[] = {
        {LangRussian, QStringLiteral("\u0416"), 0xC6},   // Ж
        {LangRussian, QStringLiteral("\u044F"), 0xFF},   // я
        {LangRussian, QStringLiteral("\u0401"), 0xA8},   // Ё
        {LangRussian, QStringLiteral("\u2116"), 0xB9},   // №
        {LangRussian, "A", 0x41},
        {LangRussian, QStringLiteral("\u00E9"), -1},     // é: not in 1251
        {LangEnglish, QStringLiteral("\u00E9"), 0xE9},
        {LangEnglish, QStringLiteral("\u20AC"), 0x80},
        {LangEnglish, QStringLiteral("\u0416"), -1},
        {LangSpanish, QStringLiteral("\u00F1"), 0xF1},
        {LangFrench, QStringLiteral("\u0153"), 0x9C},
        {LangPortuguese, QStringLiteral("\u00E3"), 0xE3},
        {LangDutch, QStringLiteral("\u0133"), -1},       // ĳ: not in 1252
        {LangItalian, QStringLiteral("\u00E0"), 0xE0},
    };
    int language = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + c.typed.toStdString());
        if (c.language != language) {
            form.reset();
            Start(c.language);
            language = c.language;
        }
        MainWindow& f = *form;
        auto data = f.Buffers.DataBuffer(0);
        std::fill(data.begin(), data.begin() + 64, 0x11);
        messages.boxes.clear();
        use = [&](ValueDialog& d) {
            TabTo(&d, d.Edit3);
            Key(&d, Qt::Key_A, Qt::ControlModifier);
            Type(&d, c.typed);
            if (c.byte < 0) {
                ASSERT_EQ(messages.boxes.size(), 1u);
                EXPECT_EQ(messages.boxes.back().text, Say(kNoByteForCharacter, {c.typed.toStdString()}));
                Key(&d, Qt::Key_Return);
                EXPECT_TRUE(d.isVisible());
                Key(&d, Qt::Key_Escape);
                return;
            }
            EXPECT_TRUE(messages.boxes.empty());
            EXPECT_EQ(d.Edit1->text(), QString::number(c.byte));
            EXPECT_EQ(d.Edit3->text(), c.typed);
            Key(&d, Qt::Key_Return);
        };
        f.Action("FillDataBuffer1")->trigger();
        EXPECT_EQ(std::count(data.begin(), data.begin() + 64, c.byte < 0 ? 0x11 : c.byte), 64);
        if (c.byte < 0) continue;
        // Opened on the byte, the field shows the same character back.
        use = [&](ValueDialog& d) {
            EXPECT_EQ(d.Edit3->text(), c.typed);
            Key(&d, Qt::Key_Escape);
        };
        f.SetCaret(f.Data1, {1, 7});
        f.Action("FillBuffer2")->trigger();
    }
}

// Whether a field shows the text whole: put in with the cursor after it and
// painted, the field has not scrolled it (the cursor stands the text's
// advance right of where it stands in the empty field).
bool ShowsWhole(QLineEdit* e, const QString& text)
{
    e->clear();
    e->grab();
    const int start = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    e->setText(text);
    e->setCursorPosition(int(text.size()));
    e->grab();
    const int end = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    return end - start == e->fontMetrics().horizontalAdvance(text) && end < e->width();
}

// Every value and address field shows its largest value whole, in the
// dialog's own font, in English and in Russian.
TEST_F(ValueDialogTyping, EveryFieldShowsItsLargestValueWhole)
{
    for (int language : {LangEnglish, LangRussian}) {
        SCOPED_TRACE(language);
        MainWindow& f = Start(language);
        use = [](ValueDialog& d) {
            EXPECT_TRUE(ShowsWhole(d.Edit1, "4294967295"));
            for (char c : std::string("0123456789ABCDEF"))
                for (QLineEdit* e : {d.Edit2, d.Edit4, d.Edit5})
                    EXPECT_TRUE(ShowsWhole(e, QString(8, QChar(c)))) << e->objectName().toStdString() << " " << c;
            for (QLineEdit* e : {d.Edit1, d.Edit2, d.Edit3}) EXPECT_TRUE(d.GroupBox1->rect().contains(e->geometry()));
            for (QLineEdit* e : {d.Edit4, d.Edit5}) EXPECT_TRUE(d.GroupBox2->rect().contains(e->geometry()));
            EXPECT_TRUE(d.rect().contains(d.GroupBox2->geometry()));
        };
        f.Action("mclroff1")->trigger();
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

// A key held with Alt (a letter reaching for a menu or a mnemonic, a digit,
// an editing key), with Ctrl+Alt or with Meta changes no field, in each of
// the five; so does every key held with Ctrl that is none of the fields'
// own (the line edit's cut, undo, redo, deleting a word, a character or to
// either end of the line), over a selection and with the caret inside the
// text.  A character composed with AltGr is typed as the field takes it.
TEST_F(ValueDialogTyping, KeysHeldWithAltMetaOrCtrlChangeNoField)
{
    MainWindow& f = Start(LangEnglish);
    auto code = f.Buffers.CodeBuffer(0);
    std::vector<HeldKey> keys = {
        {Qt::Key_E, Qt::AltModifier},       {Qt::Key_5, Qt::AltModifier},
        {Qt::Key_A, Qt::AltModifier},       {Qt::Key_5, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_Space, Qt::AltModifier},   {Qt::Key_Backspace, Qt::AltModifier},
        {Qt::Key_Delete, Qt::AltModifier},  {Qt::Key_5, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_5, Qt::MetaModifier},      {Qt::Key_E, Qt::MetaModifier},
        {Qt::Key_5, Qt::ControlModifier},
    };
    for (const HeldKey& k : ForeignCtrlKeys()) keys.push_back(k);
    use = [&](ValueDialog& d) {
        QLineEdit* const fields[] = {d.Edit1, d.Edit2, d.Edit3, d.Edit4, d.Edit5};
        const auto texts = [&] {
            QStringList t;
            for (QLineEdit* e : fields) t << e->text();
            return t.join(" | ").toStdString();
        };
        const std::string before = texts();
        for (QLineEdit* field : fields) {
            // The whole text selected (Tab selects it), then the caret after
            // the first character.
            TabTo(&d, field);
            for (bool inside : {false, true}) {
                if (inside) {
                    Key(&d, Qt::Key_Home);
                    Key(&d, Qt::Key_Right);
                }
                for (const auto& [key, held] : keys) {
                    Key(&d, key, held);
                    ASSERT_EQ(texts(), before) << field->objectName().toStdString() << " key " << key << " with "
                                               << held.toInt() << (inside ? ", caret inside" : ", all selected");
                    ASSERT_EQ(QApplication::focusWidget(), field);
                }
            }
        }
        ASSERT_TRUE(d.isVisible());
        Key(&d, Qt::Key_Return);
    };
    // OK then writes what the dialog opened with: the blank value over the
    // default range.
    std::fill(code.begin(), code.end(), 0);
    f.Action("mclroff1")->trigger();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(code[0], 0x3FFF);
    EXPECT_EQ(code[0x3FF], 0x3FFF);
    EXPECT_EQ(code[0x400], 0);

    use = [&](ValueDialog& d) {
        const auto texts = [&] {
            return QStringList{d.Edit1->text(), d.Edit2->text(), d.Edit3->text()}.join(" | ").toStdString();
        };
        const std::string before = texts();
        // AltGr+E on a German keyboard: the character field takes the euro
        // sign (80h in the windows' code page), the decimal field nothing.
        TabTo(&d, d.Edit1, true);
        QTest::sendKeyEvent(QTest::Click, d.windowHandle(), Qt::Key(0x20AC), QStringLiteral("\u20AC"),
                            Qt::GroupSwitchModifier);
        EXPECT_EQ(texts(), before);
        TabTo(&d, d.Edit3);
        Key(&d, Qt::Key_A, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, d.windowHandle(), Qt::Key(0x20AC), QStringLiteral("\u20AC"),
                            Qt::GroupSwitchModifier);
        EXPECT_EQ(d.Edit1->text(), "128");
        Key(&d, Qt::Key_Return);
    };
    f.Action("mclroff1")->trigger();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(code[0], 128);
    EXPECT_EQ(code[0x3FF], 128);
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
         Say(kValueBeyond32Bits, {"99999999999", "4294967295"}), 1, 0, 0x3FF},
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
