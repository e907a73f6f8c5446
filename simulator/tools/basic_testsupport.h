// Test support for the BASIC compiler: the shipped models' compiler view
// and the harness set-up for them.
#pragma once

#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/basicrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace lurvex::basictest {

inline constexpr int f84 = 1, f877 = 5, f628 = 7;

inline std::string modelsfolder() { return std::string(BRK_TEST_DIR) + "/../engine/models/"; }

inline std::string modelname(int index) { return modelfilename(mcumodels[static_cast<size_t>(index)].name); }

inline RegisterTables modeltables(int index)
{
    RegisterTables tables;
    EXPECT_EQ(loadcfgfile(modelsfolder(), modelname(index), tables).status, CfgStatus::Ok);
    return tables;
}

inline BasicModel model(int index)
{
    const RegisterTables tables = modeltables(index);
    return {index, tables.gpraddrs, loadbasicsymbols(tables.cfgsection3, modelname(index)).symbols};
}

// The assembler's predefined symbols of a model.
inline std::vector<AsmSymbol> asmsymbols(int index)
{
    return loadasmsymbols(modeltables(index).cfgsection2, modelname(index)).symbols;
}

inline BasicRun run(const std::string& text, int index, double clockmhz = 4, int64_t maxsteps = 10'000'000)
{
    BasicRunSetup setup;
    setup.mcumodel = index;
    setup.modelsfolder = modelsfolder();
    setup.clockmhz = clockmhz;
    setup.maxsteps = maxsteps;
    return runbasic(text, setup);
}

// The instruction lines of an output between two markers, without their
// leading blanks, one per entry.
inline std::vector<std::string> instructions(const std::string& assembler, const std::string& from,
                                             const std::string& to)
{
    std::vector<std::string> out;
    size_t a = assembler.find(from);
    if (a == std::string::npos) return out;
    a = assembler.find("\r\n", a) + 2;
    const size_t b = assembler.find(to, a);
    std::string body = assembler.substr(a, b == std::string::npos ? std::string::npos : b - a);
    for (size_t p = 0; p < body.size();) {
        size_t e = body.find("\r\n", p);
        if (e == std::string::npos) e = body.size();
        std::string line = body.substr(p, e - p);
        if (!line.starts_with(";")) out.push_back(line.substr(line.find_first_not_of(' ')));
        p = e + 2;
    }
    return out;
}

// The instruction and label lines of the statement on the last line of
// `text`, without leading blanks; blocks left open are closed after it.
// With `renamelabels` the generated labels are named by their order of
// appearance in these lines: "A", "B" and so on.
inline std::vector<std::string> statement(const std::string& text, int model, bool renamelabels)
{
    // Blocks left open get their closing lines, which are not part of the
    // statement's lines.
    std::vector<std::string> open;
    for (size_t p = 0; p <= text.size();) {
        size_t e = text.find('\n', p);
        if (e == std::string::npos) e = text.size();
        const std::string line = text.substr(p, e - p);
        if (line.starts_with("While")) open.push_back("Wend");
        if (line.starts_with("If")) open.push_back("Endif");
        if (line.starts_with("For")) open.push_back("Next " + line.substr(4, line.find(' ', 4) - 4));
        if (line == "Wend" || line == "Endif" || line.starts_with("Next")) open.pop_back();
        p = e + 1;
    }
    std::string closed = text;
    for (auto it = open.rbegin(); it != open.rend(); ++it) closed += "\n" + *it;
    const BasicCompileResult r = compile(closed, basictest::model(model), 4);
    EXPECT_TRUE(r.ok) << r.message();
    const int last = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<std::string> lines = instructions(r.assembler, "; " + std::to_string(last) + ": ",
                               open.empty() ? "; End" : "; " + std::to_string(last + 1) + ": ");
    if (!renamelabels) return lines;
    std::vector<std::string> seen;
    for (std::string& line : lines) {
        for (size_t p = line.find('L'); p != std::string::npos; p = line.find('L', p + 1)) {
            if (p + 5 > line.size() || !std::isdigit(static_cast<unsigned char>(line[p + 1]))) continue;
            const std::string label = line.substr(p, 5);
            auto it = std::find(seen.begin(), seen.end(), label);
            if (it == seen.end()) it = seen.insert(seen.end(), label);
            line.replace(p, 5, std::string(1, static_cast<char>('A' + (it - seen.begin()))));
        }
    }
    return lines;
}

}  // namespace lurvex::basictest
