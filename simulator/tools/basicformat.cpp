#include "simulator/tools/basicformat.h"

#include "simulator/tools/assembler.h"
#include "simulator/tools/parsenumber.h"

#include <algorithm>
#include <cctype>

namespace lurvex {

namespace {

// Replaces every occurrence of `from`, scanning left to right; the search
// goes on after each replaced occurrence, so occurrences never overlap.
void replaceall(std::string& s, std::string_view from, std::string_view to)
{
    std::string out;
    size_t pos = 0;
    for (size_t hit; (hit = s.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(s, pos, hit - pos);
        out.append(to);
    }
    out.append(s, pos, std::string::npos);
    s = std::move(out);
}

void collapseblanks(std::string& s)
{
    while (s.find("  ") != std::string::npos) replaceall(s, "  ", " ");
}

void trimblanks(std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void lower(std::string& s, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < s.size(); ++i) s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
}

std::string upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<BasicKeyword> builtinbasickeywords()
{
    static const char* const words[] = {"sqr",  "dim",   "as",   "bit",   "byte",   "word", "not", "or",
                                        "and",  "xor",   "nor",  "nand",  "nxor",   "while", "wend", "if",
                                        "then", "else",  "endif", "for",  "to",     "step", "next", "goto",
                                        "read", "write", "waitms", "mod", "lb",     "hb",   "true", "false"};
    std::vector<BasicKeyword> list;
    for (std::string_view w : words) {
        std::string display(w);
        display[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(display[0])));
        if (w == "waitms") display = "WaitMs";
        if (w == "lb" || w == "hb") display = upper(display);
        list.push_back({std::string(w), display});
    }
    return list;
}

BasicSymbolLoad loadbasicsymbols(const std::vector<std::string>& section3, std::string_view modelName)
{
    BasicSymbolLoad load;
    load.keywords = builtinbasickeywords();
    for (const std::string& raw : section3) {
        std::string line = upper(raw);
        std::replace(line.begin(), line.end(), '\t', ' ');
        collapseblanks(line);
        line = line.substr(0, line.find(';'));
        trimblanks(line);
        const size_t equ = line.find(" EQU ");
        if (equ == std::string::npos) continue;
        const std::string name = line.substr(0, equ);
        const int32_t value = parsenumber(line.substr(equ + 5));
        const bool valid = (line[0] == '_' || (line[0] >= 'A' && line[0] <= 'Z')) && value != invalidnumber;
        if (!valid) {
            load.messages.push_back("Invalid argument of the EQU directive.\r\nFile '" + std::string(modelName) +
                                    ".cfg' is corrupted.");
            continue;
        }
        std::string match = name;
        lower(match, 0, match.size());
        load.keywords.push_back({match, name});
        load.symbols.push_back({name, value});
    }
    return load;
}

std::string formatbasicline(std::string_view text, const std::vector<BasicKeyword>& keywords)
{
    // Case: the code goes to lower case except its quoted part; the comment
    // keeps its case.
    std::string line(text);
    const size_t apostrophe = line.find('\'');
    const size_t codeend = apostrophe == std::string::npos ? line.size() : apostrophe;
    const size_t firstquote = line.substr(0, codeend).find('"');
    if (firstquote == std::string::npos) {
        lower(line, 0, codeend);
    } else {
        const size_t lastquote = line.substr(0, codeend).rfind('"');
        lower(line, 0, firstquote);
        lower(line, lastquote + 1, codeend);
    }

    // Spacing.
    replaceall(line, "=", " = ");
    for (const char c : std::string_view("+-*/()<>,:.")) {
        const std::string one(1, c);
        replaceall(line, one, " " + one + " ");
    }
    replaceall(line, "'", " ' ");
    collapseblanks(line);
    trimblanks(line);

    replaceall(line, "go to", "goto");
    replaceall(line, "end if", "endif");

    // Keywords between delimiters.
    line = " " + line + " ";
    for (const BasicKeyword& k : keywords) {
        for (const auto& [before, after] : {std::pair{' ', ' '}, {'\t', ' '}, {' ', '\t'}, {'\t', '\t'}})
            replaceall(line, before + k.match + after, before + k.display + after);
    }
    trimblanks(line);

    static const std::pair<std::string_view, std::string_view> contractions[] = {
        {"< >", "<>"}, {"< =", "<="}, {"> =", ">="}, {" ( ", "("}, {" )", ")"},
        {" ,", ","},   {" :", ":"},   {" . ", "."},  {"' ", "'"}, {"Step - ", "Step -"}};
    for (const auto& [from, to] : contractions) replaceall(line, from, to);
    return line;
}

std::string formatbasictext(std::string_view text, const std::vector<BasicKeyword>& keywords)
{
    std::string out;
    for (const std::string& line : splitsourcelines(text)) {
        if (!line.empty()) out += formatbasicline(line, keywords);
        out += "\r\n";
    }
    return out;
}

}  // namespace lurvex
