// Compile, assemble and run a BASIC program headless: the program is
// formatted and compiled as the editor's Compile does it, assembled with the
// model's predefined symbols, loaded into a simulator of the model and run
// until it reaches its final self-jump.  Used by the compiler's tests and by
// tools/basictool.
#pragma once

#include "simulator/engine/simulator.h"
#include "simulator/tools/assembler.h"
#include "simulator/tools/basiccompiler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lurvex {

// A declared variable where the compiler placed it, with the value read
// there after the run.
struct BasicValue {
    BasicVariable variable;
    int value = 0;  // a Word's 16 bits, a Bit 0 or 1
};

struct BasicRun {
    enum class Outcome { Finished, CompileError, AssemblyError, SetupError, NotFinished };
    Outcome outcome = Outcome::SetupError;
    std::string message;  // the compile error's box text, or what went wrong
    BasicCompileResult compiled;
    AsmResult assembled;
    int endaddress = -1;  // the word address of the final self-jump
    std::vector<BasicValue> values;
    std::unique_ptr<Simulator> sim;  // the simulator after the run

    // The value of a declared variable after the run (-1 for an unknown name).
    int value(std::string_view name) const;
    // Writes a declared variable's registers in the simulator (for a rerun).
    void setvalue(std::string_view name, int value);
};

struct BasicRunSetup {
    int mcumodel = 1;
    std::string modelsfolder;  // ends in '/'
    double clockmhz = 4;
    int64_t maxsteps = 10'000'000;
    int eewritetime = 1000;    // microseconds
};

BasicRun runbasic(std::string_view text, const BasicRunSetup& setup);

// Runs the loaded program again from address 0 with the registers as they
// are, then reads the variables again.
void restartbasic(BasicRun& run, int64_t maxsteps);

// The model index of a model name such as "PIC16F877" (any case), or -1.
int basicmodelindex(std::string_view name);

}  // namespace lurvex
