// brennik_benchrun: the brennik program for process tests.  With
// BRENNIK_TEST_BENCH=jdm-16f84 the ports are a virtual bench with the JDM
// programmer on Com1 and a 16F84 in its socket, whose code image is written
// to $BRENNIK_TEST_IMAGE (one hexadecimal word a line) when the program ends;
// $BRENNIK_TEST_CHIP, in the same form, is the chip's code before the run
// (else it is blank).  The shipped program has no such switch.
#include "programmer/app/ui/run_program.h"
#include "programmer/hardware/virtual/bench.h"
#include "programmer/hardware/virtual/pic_serial_model.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    using namespace brennik::bench;
    const char* wanted = std::getenv("BRENNIK_TEST_BENCH");
    std::unique_ptr<VirtualBench> bench;
    std::unique_ptr<PicSerialModel> chip;
    auto install = [&] {
        if (!wanted || std::strcmp(wanted, "jdm-16f84") != 0) return;
        bench = std::make_unique<VirtualBench>(BenchSetup{0});
        bench->board().tracing = false;
        chip = std::make_unique<PicSerialModel>(picChip("16F84"));
        if (const char* before = std::getenv("BRENNIK_TEST_CHIP")) {
            if (FILE* f = std::fopen(before, "r")) {
                unsigned word = 0;
                for (size_t i = 0; i < chip->code().size() && std::fscanf(f, "%x", &word) == 1; ++i)
                    chip->code()[i] = uint16_t(word);
                std::fclose(f);
            }
        }
        bench->insert(*chip);
        bench->resetHardwareVars();
    };
    const int status = brennik::RunBrennik(argc, argv, install);
    if (chip) {
        if (const char* image = std::getenv("BRENNIK_TEST_IMAGE")) {
            if (FILE* f = std::fopen(image, "w")) {
                for (int i = 0; i < 1024; ++i) std::fprintf(f, "%04X\n", unsigned(chip->code()[size_t(i)]));
                std::fclose(f);
            }
        }
        if (!chip->violations().empty()) return 3;
    }
    return status;
}
