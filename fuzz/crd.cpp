// The CRD file parser on any text, split into lines at LF as the file
// reader does.  A file it accepts holds only commands of 1 to 255 bytes on
// rising lines; a refused file names a line of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "programmer/hardware/smartcard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));

    const brennik::CrdParse parse = brennik::ParseCrd(lines);
    const int count = static_cast<int>(lines.size());
    if (!parse.ok()) {
        if (parse.ErrorLine < 1 || parse.ErrorLine > count || parse.Error.empty()) std::abort();
        return 0;
    }
    int previous = 0;
    for (const brennik::CrdCommand& c : parse.Commands) {
        if (c.Line <= previous || c.Line > count) std::abort();
        if (c.Bytes.empty() || c.Bytes.size() > size_t(brennik::kCrdMaxCommandBytes)) std::abort();
        previous = c.Line;
    }
    return 0;
}
