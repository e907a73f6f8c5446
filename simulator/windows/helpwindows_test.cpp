#include "simulator/windows/helpwindows.h"

#include "simulator/tools/basiccompiler.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

namespace lurvex {
namespace {

// Each window states the facts its topics need (a sample of each topic).
TEST(HelpTexts, StateTheFacts)
{
    struct Case {
        HelpText t;
        std::vector<const char*> facts;
    };
    const Case cases[] = {
        {HelpText::GettingStarted,
         {"timer0.hex", "rb0int.hex", "eeprom.hex", "multiply.bas", "adc.hex", "PIC16F84", "PIC16F877",
          "Select Microcontroller", "Extremely Fast", "TMR0", "rising edge", "PORTA", "Change EEPROM Write Time to 100",
          "20000 clock cycles at 4 MHz", "address 0012", "Hold PC In Focus", "007B", "00EA", "17H-16H", "19H-18H",
          "706E", "1BH-1AH", "AN0", "8-bit result on PORTB", "Accept", "Step By Step",
          "Copy the examples to a folder of your own first", "   cp -r /usr/local/share/lurvex/examples ~/lurvex\r\n",
          "   cp -r ~/.local/share/lurvex/examples ~/lurvex\r\n", "lurvex --help names the folder",
          "multiply.bas from your copy"}},
        {HelpText::Topics,
         {"PIC16F83", "PIC16F877", "PIC16F627 and PIC16F628 microcontrollers", "\"Microcontroller Model\"",
          "6 for the PIC16F627 or 7 for the PIC16F628", "Intel HEX", "0000H", "F2", "real-time",
          "Up to 10 breakpoints", "red circles", "yellow arrow", "20K", "ORG, EQU, DW and END", "default is 4 MHz",
          "default is 1000", "default is 100", "ADCON0 is ignored", "CLRWDT executes as NOP", "2000H-2003H",
          "configuration word at 2007H (its value then replaces the one chosen", "2100H on, one word per EEPROM byte",
          "SLEEP stops the simulation", "Timer0 module", "A/D converter module", "default extension LST"}},
        {HelpText::Basic,
         {"BAS", "ASM", "Bit, Byte (0 to 255) and Word (0 to 65,535)", "DIM ... AS", ".LB and .HB", "clears the high byte",
          "0x", "%", "True and False", "MOD", "SQR", "NXOR", "GOTO", "WAITMS", "Clock Frequency", "READ", "WRITE",
          "FOR A = 0 TO 100 STEP 5", "WEND", "ENDIF is always required", "single quote", "no optimisation"}},
        {HelpText::About, {"Lurvex", "PIC16F628"}},
    };
    for (const Case& c : cases) {
        const std::string text = helptext(c.t);
        for (const char* fact : c.facts) EXPECT_NE(text.find(fact), std::string::npos) << helpcaption(c.t) << ": " << fact;
        // Lines end in CR LF, never a bare LF.
        for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) ASSERT_EQ(text[i - 1], '\r');
    }
    EXPECT_STREQ(helpcaption(HelpText::Topics), "Help Topics");
    EXPECT_STREQ(helpcaption(HelpText::Basic), "BASIC Compiler Help Topics");
}

// Both help texts give the clock range outside which the compiler refuses
// WaitMs, in the compiler's own words.
TEST(HelpTexts, WaitMsClockRangeIsTheCompilers)
{
    BasicModel model;
    for (int a = 0x0C; a < 0x50; ++a) model.gpraddrs.push_back(a);
    const std::string refusal = compile("WaitMs 1", model, 60).errortext;
    const size_t from = refusal.find("above "), to = refusal.find(" MHz.");
    ASSERT_NE(from, std::string::npos) << refusal;
    ASSERT_NE(to, std::string::npos) << refusal;
    const std::string range = refusal.substr(from, to + 4 - from);  // "above 0.5 MHz and below 51.5 MHz"
    EXPECT_EQ(range, "above 0.5 MHz and below 51.5 MHz");
    for (HelpText t : {HelpText::Topics, HelpText::Basic})
        EXPECT_NE(std::string(helptext(t)).find(range), std::string::npos) << helpcaption(t);
}

TEST(HelpTexts, WindowShowsItsText)
{
    HelpWindow w(HelpText::GettingStarted);
    EXPECT_EQ(w.windowTitle(), "Getting Started");
    EXPECT_TRUE(w.text().startsWith("GETTING STARTED\n"));
    EXPECT_EQ(w.size(), QSize(5535 / 15, 3855 / 15));
}

// A line set in by blanks (a command to type, a statement of an example)
// is shown on one line of its own in the window, never broken where it
// would no longer work when copied.
TEST(HelpTexts, IndentedLinesStayWhole)
{
    for (HelpText t : {HelpText::GettingStarted, HelpText::Topics, HelpText::Basic, HelpText::About}) {
        HelpWindow w(t);
        w.show();
        auto* box = w.findChild<QPlainTextEdit*>();
        ASSERT_NE(box, nullptr);
        QTextDocument* doc = box->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (!b.text().startsWith(' ')) continue;
            doc->documentLayout()->blockBoundingRect(b);   // lays the line out
            ASSERT_NE(b.layout(), nullptr);
            EXPECT_EQ(b.layout()->lineCount(), 1) << helpcaption(t) << ": " << b.text().toStdString();
        }
    }
}

// A path in a help text ("/usr/local/share/lurvex/examples") stays on one
// line at any width of the box, and a copy of the text carries it as written.
TEST(HelpTexts, PathsAreNeverBrokenAcrossLines)
{
    HelpWindow w(HelpText::GettingStarted);
    w.show();
    auto* box = w.findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    const QRegularExpression path(QString::fromUtf8("[^\\s]*/[^\\s]+"));
    int paths = 0;
    // A path wider than a whole line has to break somewhere: the box is
    // tried from widths where every path fits on a line.
    for (int width = 300; width <= 700; width += 5) {
        box->resize(width, box->height());
        QTextDocument* doc = box->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            doc->documentLayout()->blockBoundingRect(b);
            for (auto m = path.globalMatch(b.text()); m.hasNext();) {
                const auto match = m.next();
                ++paths;
                const int first = b.layout()->lineForTextPosition(static_cast<int>(match.capturedStart())).lineNumber();
                const int last = b.layout()->lineForTextPosition(static_cast<int>(match.capturedEnd() - 1)).lineNumber();
                EXPECT_EQ(first, last) << "width " << width << ": " << shownpathtext(match.captured()).toStdString();
            }
        }
    }
    EXPECT_GT(paths, 0);
    box->selectAll();
    box->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString(helptext(HelpText::GettingStarted)).replace("\r\n", "\n"));
    EXPECT_TRUE(w.text().contains("/usr/local/share/lurvex/examples"));
}

}  // namespace
}  // namespace lurvex
