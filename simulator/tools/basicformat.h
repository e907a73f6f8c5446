// The BASIC editor's line formatter and its keyword list: blanks around
// operators, keywords in their display case, "go to" and "end if"
// contracted.  Also the model's predefined symbols (section 3 of the model
// file), which become keywords of the editor and registers of the compiler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

// One keyword: the lower-case word matched and the word written.
struct BasicKeyword {
    std::string match;
    std::string display;
};

// A register name usable as a Byte variable, upper case, with its address.
struct BasicSymbol {
    std::string name;
    int32_t value = 0;
};

struct BasicSymbolLoad {
    std::vector<BasicKeyword> keywords;  // the 32 built-in pairs, then the symbols
    std::vector<BasicSymbol> symbols;
    std::vector<std::string> messages;   // one per malformed line
};

// The 32 built-in keyword pairs in their fixed order.
std::vector<BasicKeyword> builtinbasickeywords();

// The keywords and compiler symbols for a model: the built-in pairs
// followed by the valid lines of `section3`.  `modelName` is the model's
// name in lower case, for the messages.
BasicSymbolLoad loadbasicsymbols(const std::vector<std::string>& section3, std::string_view modelName);

// The formatted form of one line.
std::string formatbasicline(std::string_view line, const std::vector<BasicKeyword>& keywords);

// Every line of `text` formatted, each ended by CR LF; empty lines stay
// empty.  Lines end at CR LF, a lone CR or a lone LF.
std::string formatbasictext(std::string_view text, const std::vector<BasicKeyword>& keywords);

}  // namespace lurvex
