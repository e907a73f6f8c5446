// basictool <model name, e.g. PIC16F877> <file.bas> [max steps]
//
// Compiles the BASIC program for the model, assembles it, runs it headless
// until its final self-jump and prints one line per declared variable
// ("name=value", decimal), then "eeprom[addr]=value" for every non-zero
// data EEPROM byte.  Exit status: 0 done, 1 compile error (the editor's
// message on stderr), 2 the run could not be set up, 3 the program did not
// reach its final self-jump within the steps.
#include "simulator/engine/fileread.h"
#include "simulator/tools/basicrun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using namespace lurvex;
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: basictool <model name, e.g. PIC16F877> <file.bas> [max steps]\n");
        return 2;
    }
    BasicRunSetup setup;
    setup.modelsfolder = BRK_MODEL_DIR;
    setup.mcumodel = basicmodelindex(argv[1]);
    if (setup.mcumodel < 0) {
        std::fprintf(stderr, "basictool: unknown model '%s'\n", argv[1]);
        return 2;
    }
    if (argc == 4) {
        char* end = nullptr;
        const long long steps = std::strtoll(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || steps <= 0) {
            std::fprintf(stderr, "basictool: the step count '%s' is not a positive number\n", argv[3]);
            return 2;
        }
        setup.maxsteps = steps;
    }
    const auto text = readwholefile(argv[2]);
    if (!text) {
        std::fprintf(stderr, "basictool: cannot read '%s'\n", argv[2]);
        return 2;
    }

    const BasicRun run = runbasic(*text, setup);
    switch (run.outcome) {
    case BasicRun::Outcome::CompileError:
        std::printf("%s\n", run.message.c_str());
        return 1;
    case BasicRun::Outcome::AssemblyError:
    case BasicRun::Outcome::SetupError:
        std::fprintf(stderr, "basictool: %s\n", run.message.c_str());
        return 2;
    case BasicRun::Outcome::NotFinished:
        std::fprintf(stderr, "basictool: %s within %lld steps\n", run.message.c_str(),
                     static_cast<long long>(setup.maxsteps));
        return 3;
    case BasicRun::Outcome::Finished: break;
    }
    for (const BasicValue& v : run.values) std::printf("%s=%d\n", v.variable.name.c_str(), v.value);
    for (int a = 0; a < run.sim->eesize; ++a)
        if (const int b = run.sim->eemem[static_cast<size_t>(a)]; b != 0) std::printf("eeprom[%d]=%d\n", a, b);
    return 0;
}
