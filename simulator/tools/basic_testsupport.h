// Test support for the BASIC compiler: the shipped models' compiler view
// and the harness set-up for them.
#pragma once

#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"
#include "simulator/tools/basiccompiler.h"
#include "simulator/tools/basicrun.h"

#include <gtest/gtest.h>

#include <string>

namespace lurvex::basictest {

inline constexpr int f84 = 1, f877 = 5, f628 = 7;

inline std::string modelsfolder() { return std::string(BRK_TEST_DIR) + "/../engine/models/"; }

inline BasicModel model(int index)
{
    RegisterTables tables;
    const std::string name = modelfilename(mcumodels[static_cast<size_t>(index)].name);
    EXPECT_EQ(loadcfgfile(modelsfolder(), name, tables).status, CfgStatus::Ok);
    return {index, tables.gpraddrs, loadbasicsymbols(tables.cfgsection3, name).symbols};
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

}  // namespace lurvex::basictest
