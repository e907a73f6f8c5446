#include "programmer/app/language_map.h"

#include "programmer/lang/lang.h"
#include "programmer/lang/phrase.h"
#include "programmer/lang/window_texts.h"

#include <cctype>

namespace brennik {
namespace {

using R = TextRole;

std::vector<TextMapping> Build()
{
    std::vector<TextMapping> m = {
        // Main window: menus.
        {"Form1", "File1", R::Caption, 0},           {"Form1", "Open1", R::Caption, 1},
        {"Form1", "SaveAs1", R::Caption, 2},         {"Form1", "OpenDataFile1", R::Caption, 3},
        {"Form1", "RecentFiles1", R::Caption, 4},    {"Form1", "Print1", R::Caption, 5},
        {"Form1", "Exit1", R::Caption, 6},           {"Form1", "Edit2", R::Caption, 7},
        {"Form1", "Settings1", R::Caption, 8},       {"Form1", "mclroff1", R::Caption, 9},
        {"Form1", "Cut1", R::Caption, 10},           {"Form1", "Copy1", R::Caption, 11},
        {"Form1", "FillDataBuffer1", R::Caption, 12}, {"Form1", "FillDataBufferFrom1", R::Caption, 13},
        {"Form1", "CopyFromDataBuffer1", R::Caption, 14}, {"Form1", "PasteToDataBuffer1", R::Caption, 15},
        {"Form1", "Buffer1", R::Caption, 41},        {"Form1", "ActiveBuffer1", R::Caption, 42},
        {"Form1", "Compare1", R::Caption, 43},       {"Form1", "Settings2", R::Caption, 16},
        {"Form1", "Device1", R::Caption, 17},        {"Form1", "R1", R::Caption, 18},
        {"Form1", "Programmer1", R::Caption, 19},    {"Form1", "HardwareCheck1", R::Caption, 20},
        {"Form1", "Options1", R::Caption, 21},       {"Form1", "Smartcard1", R::Caption, 22},
        {"Form1", "Clearsettings1", R::Caption, 23}, {"Form1", "More1", R::Caption, 127},
        {"Form1", "Command1", R::Caption, 24},       {"Form1", "Read1", R::Caption, 25},
        {"Form1", "Write1", R::Caption, 26},         {"Form1", "WriteConfig1", R::Caption, 27},
        {"Form1", "EraseAll1", R::Caption, 28},      {"Form1", "BlankCheck1", R::Caption, 29},
        {"Form1", "Verify1", R::Caption, 30},        {"Form1", "Wizard1", R::Caption, 31},
        {"Form1", "Tools1", R::Caption, 44},         {"Form1", "CrdUpload1", R::Caption, 45},
        {"Form1", "View1", R::Caption, 32},          {"Form1", "Assembler1", R::Caption, 33},
        {"Form1", "HexView1", R::Caption, 34},       {"Form1", "DevicePosition1", R::Caption, 35},
        {"Form1", "DeviceInformation1", R::Caption, 36}, {"Form1", "Refresh1", R::Caption, 37},
        {"Form1", "Help1", R::Caption, 38},          {"Form1", "Contents2", R::Caption, 39},
        {"Form1", "About1", R::Caption, 40},
        // Main window: frames and labels.
        {"Form1", "GroupBox2", R::Caption, 154},     {"Form1", "GroupBox1", R::Caption, 156},
        {"Form1", "Label1", R::Caption, 155},        {"Form1", "Label2", R::Caption, 161},
        {"Form1", "Label3", R::Caption, 157},        {"Form1", "Label4", R::Caption, 162},
        {"Form1", "Label5", R::Caption, 160},        {"Form1", "Label6", R::Caption, 158},
        {"Form1", "Label7", R::Caption, 159},
        // Main window: hints.
        {"Form1", "ToolButton1", R::Hint, 163},      {"Form1", "ToolButton2", R::Hint, 164},
        {"Form1", "ToolButton4", R::Hint, 165},      {"Form1", "ToolButton5", R::Hint, 166},
        {"Form1", "ToolButton7", R::Hint, 167},      {"Form1", "ToolButton8", R::Hint, 168},
        {"Form1", "ToolButton9", R::Hint, 169},      {"Form1", "ToolButton10", R::Hint, 170},
        {"Form1", "ToolButton18", R::Hint, 171},     {"Form1", "ToolButton12", R::Hint, 172},
        {"Form1", "ToolButton13", R::Hint, 173},     {"Form1", "ComboBox4", R::Hint, 174},
        {"Form1", "ToolButton15", R::Hint, 175},     {"Form1", "ComboBox1", R::Hint, 176},
        {"Form1", "ComboBox2", R::Hint, 177},        {"Form1", "Edit1", R::Hint, 178},
        {"Form1", "Edit3", R::Hint, 179},            {"Form1", "Label8", R::Hint, 180},
        {"Form1", "StatusBar1", R::Hint, 181},
        // Main window: pop-up menus.
        {"Form1", "FillBuffer1", R::Caption, 182},   {"Form1", "EditByte1", R::Caption, 183},
        {"Form1", "FillBufferFrom1", R::Caption, 184}, {"Form1", "Copy2", R::Caption, 185},
        {"Form1", "Paste2", R::Caption, 186},        {"Form1", "FillBuffer2", R::Caption, 182},
        {"Form1", "EditByte2", R::Caption, 183},     {"Form1", "FillDataBufferFrom2", R::Caption, 187},
        {"Form1", "Copy3", R::Caption, 185},         {"Form1", "Paste3", R::Caption, 186},
        {"Form1", "Paste1", R::Caption, 186},        {"Form1", "UseChecksum1", R::Caption, 188},
        // Progress.
        {"Form2", "Button1", R::Caption, 195},
        // Hardware settings.
        {"Form3", "Form3", R::Caption, 210},         {"Form3", "Label1", R::Caption, 196},
        {"Form3", "RadioGroup1", R::Caption, 197},   {"Form3", "RadioGroup2", R::Caption, 198},
        {"Form3", "RadioGroup2Item0", R::Caption, 199}, {"Form3", "RadioGroup2Item1", R::Caption, 200},
        {"Form3", "GroupBox1", R::Caption, 201},     {"Form3", "Button1", R::Caption, 209},
        {"Form3", "Button2", R::Caption, 195},
        // About box.
        {"Form4", "Form4", R::Caption, 211},         {"Form4", "Label1", R::Caption, 212, -1, "", "1.03B"},
        {"Form4", "Label2", R::Caption, 213},        {"Form4", "Label3", R::Caption, 214},
        {"Form4", "Label5", R::Caption, 215},        {"Form4", "Button1", R::Caption, 209},
        // Value and range entry.
        {"Form8", "GroupBox1", R::Caption, 216},     {"Form8", "Label1", R::Caption, 217},
        {"Form8", "Label2", R::Caption, 218},        {"Form8", "Label3", R::Caption, 219},
        {"Form8", "GroupBox2", R::Caption, 220},     {"Form8", "Label4", R::Caption, 221},
        {"Form8", "Label5", R::Caption, 222},        {"Form8", "Button1", R::Caption, 209},
        {"Form8", "Button2", R::Caption, 195},
        // Options.
        {"Form16", "Form16", R::Caption, 223},       {"Form16", "TabSheet1", R::Caption, 224},
        {"Form16", "TabSheet2", R::Caption, 225},    {"Form16", "TabSheet3", R::Caption, 226},
        {"Form16", "TabSheet4", R::Caption, 227},    {"Form16", "TabSheet5", R::Caption, 241},
        {"Form16", "TabSheet6", R::Caption, 228},    {"Form16", "TabSheet7", R::Caption, 229},
        {"Form16", "TabSheet8", R::Caption, 230},    {"Form16", "TabSheet9", R::Caption, 231},
        {"Form16", "TabSheet10", R::Caption, 268},   {"Form16", "Label1", R::Caption, 233},
        {"Form16", "Label2", R::Caption, 234},       {"Form16", "Label6", R::Caption, 236},
        {"Form16", "Label12", R::Caption, 237},      {"Form16", "Label13", R::Caption, 238},
        {"Form16", "Label15", R::Caption, 239},      {"Form16", "Label16", R::Caption, 240},
        {"Form16", "Label18", R::Caption, 273},      {"Form16", "CheckBox14", R::Caption, 269},
        {"Form16", "CheckBox15", R::Caption, 270},   {"Form16", "CheckBox16", R::Caption, 276},
        {"Form16", "RadioGroup1", R::Caption, 259},  {"Form16", "RadioGroup2", R::Caption, 274},
        {"Form16", "RadioGroup3", R::Caption, 272},  {"Form16", "Button1", R::Caption, 195},
        {"Form16", "Button2", R::Caption, 209},
        // Hardware check.
        {"Form18", "Form18", R::Caption, 277},       {"Form18", "GroupBox1", R::Caption, 278},
        {"Form18", "GroupBox2", R::Caption, 279},    {"Form18", "CheckBox6", R::Caption, 285},
        {"Form18", "Button1", R::Caption, 209},
        // Device position, smartcard wizard, CRD upload.
        {"Form19", "Form19", R::Caption, 286},       {"Form24", "Form24", R::Caption, 288},
        {"Form24", "Button2", R::Caption, 195},      {"Form20", "Form20", R::Caption, 287, -1, "CRD "},
        {"Form20", "GroupBox1", R::Caption, 137, -1, "CRD "}, {"Form20", "Button1", R::Caption, 163},
        {"Form20", "Button2", R::Caption, 287},
    };
    // The numbered rows.
    static const char* const labels16[] = {"Label3", "Label4", "Label5", "Label11", "Label14", "Label17"};
    for (const char* l : labels16) m.push_back({"Form16", l, R::Caption, 235});
    static const char* const ctrl[] = {"Label7", "Label8", "Label9", "Label10"};
    for (int i = 0; i < 4; ++i) m.push_back({"Form16", ctrl[i], R::Caption, 242 + i});
    static const char* const boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5",
                                        "CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10",
                                        "CheckBox11", "CheckBox12", "CheckBox13"};
    for (int i = 0; i < 13; ++i) m.push_back({"Form16", boxes[i], R::Caption, 246 + i});
    for (int i = 0; i < 3; ++i) m.push_back({"Form16", "RadioGroup1", R::Item, 260 + i, i});
    static const int languages[] = {263, 264, 265, 266, 267, 271, 275};
    for (int i = 0; i < 7; ++i) m.push_back({"Form16", "ComboBox7", R::Item, languages[i], i});
    for (int i = 0; i < 6; ++i) m.push_back({"Form3", boxes[i], R::Caption, 202 + i});
    for (int i = 0; i < 5; ++i) m.push_back({"Form18", boxes[i], R::Caption, 280 + i});
    return m;
}

bool MarksLetter(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

}  // namespace

const std::vector<TextMapping>& LanguageMap()
{
    static const std::vector<TextMapping> map = Build();
    return map;
}

std::string ShownText(const std::string& text, bool takesMnemonic)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const bool doubled = i + 1 < text.size() && text[i + 1] == '&';
        const bool marks = i + 1 < text.size() && MarksLetter(static_cast<unsigned char>(text[i + 1]));
        if (doubled) {
            out += takesMnemonic ? "&&" : "&";
            ++i;
        } else if (marks) {
            if (takesMnemonic) out += '&';
        } else {
            out += takesMnemonic ? "&&" : "&";
        }
    }
    return out;
}

std::string MappedText(const TextMapping& m, int language, bool takesMnemonic)
{
    const std::string text(LanguageTable(ValidLanguage(language))[size_t(m.text)]);
    return ShownText(m.prefix + text + m.suffix, takesMnemonic);
}

platform::ButtonCaptions BoxButtonCaptions(int language)
{
    const TMultiLang& table = LanguageTable(ValidLanguage(language));
    return {std::string(table[153]),         std::string(table[195]),           SayIn(language, kYesButton),
            SayIn(language, kNoButton),      SayIn(language, kSaveButton),      SayIn(language, kDiscardButton)};
}

void UseLanguage(int language)
{
    SelectLanguage(language);
    platform::setButtonCaptions(BoxButtonCaptions(CurrentLanguage()));
}

}  // namespace brennik
