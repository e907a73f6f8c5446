// BASIC programs at the end of program memory, run on gpsim: every program
// the compiler accepts there must reach its final self-jump with the right
// result on the reference simulator.  The compiler never selects a code
// page, so a program that passes the first page or the chip's memory would
// call and jump into the wrong place.  gpsim is a test oracle only.
#include "simulator/tools/basic_testsupport.h"

#include "simulator/engine/texthelpers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
// GCC 12 with the sanitizers takes std::function members inside <regex> for
// uninitialised (a false positive of its -Wmaybe-uninitialized in the
// library's own code).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace lurvex {
namespace {

bool havegpsim() { return !QStandardPaths::findExecutable("gpsim").isEmpty(); }

struct GpsimEnd {
    bool reached = false;  // stopped at the final self-jump, not at the cycle limit
    int value = -1;        // the register read there
};

// Runs a HEX text on gpsim until the word at `end` is fetched (or 200000
// cycles pass) and reads the register at `address`.
GpsimEnd rungpsim(const std::string& hex, int model, int end, int address)
{
    QTemporaryDir dir;
    const std::string hexpath = dir.path().toStdString() + "/prog.hex";
    const std::string script = dir.path().toStdString() + "/run.stc";
    std::ofstream(hexpath, std::ios::binary) << hex;
    std::ofstream(script) << "break e 0x" << hex4(end) << "\nbreak c 200000\nrun\nreg(0x" << hex4(address)
                          << ")\nquit\n";
    QProcess gpsim;
    gpsim.setProcessChannelMode(QProcess::MergedChannels);
    gpsim.start("gpsim", {"-i", "-p", "p" + QString::fromStdString(basictest::modelname(model).substr(3)),
                          QString::fromStdString(hexpath), "-c", QString::fromStdString(script)});
    gpsim.closeWriteChannel();
    if (!gpsim.waitForFinished(60000)) gpsim.kill();
    const std::string out = gpsim.readAll().toStdString();
    GpsimEnd result;
    result.reached = out.find("cycle break") == std::string::npos;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(REG[0-9A-Fa-f]+\S*\s*=\s*\$([0-9A-Fa-f]+))")))
        result.value = std::stoi(m[1], nullptr, 16);
    return result;
}

TEST(BasicOnGpsim, ProgramsAcceptedAtTheEndOfMemoryRunRight)
{
    ASSERT_TRUE(havegpsim()) << "gpsim is not installed (scripts/install-deps.sh installs it)";
    // a = 7 * 3 by the multiplication routine, which follows the program
    // and so lies at its end; the lines "b = 0" (one word each) move it up.
    const std::string program = "Dim a As Byte\nDim b As Byte\na = 7\na = a * 3\n";
    for (int model : {basictest::f84, basictest::f628, basictest::f877}) {
        const BasicRun base = basictest::run(program, model);
        ASSERT_EQ(base.outcome, BasicRun::Outcome::Finished) << base.message;
        const int words = static_cast<int>(std::count_if(base.assembled.lines.begin(), base.assembled.lines.end(),
                                                         [](const AsmLine& l) { return !l.opcode.empty(); }));
        const int spare = std::min(mcumodels[static_cast<size_t>(model)].progsize, 2048) - words;
        const std::vector<AsmSymbol> symbols = basictest::asmsymbols(model);
        int accepted = 0;
        // Full to the last word; one word more; the whole routine beyond.
        for (int fill : {spare, spare + 1, spare + 64}) {
            std::string text = program;
            for (int i = 0; i < fill; ++i) text += "b = 0\n";
            const BasicCompileResult r = compile(text, basictest::model(model), 4);
            if (!r.ok) continue;
            ++accepted;
            // Assembled without the model's limit: the words stand where the
            // compiler put them.
            const AsmResult a = assemble(r.assembler, symbols, 0x3FF1);
            ASSERT_EQ(a.errors, 0);
            const auto end = std::find_if(a.lines.begin(), a.lines.end(), [](const AsmLine& l) { return l.text == "; End"; });
            ASSERT_NE(end, a.lines.end());
            const GpsimEnd g = rungpsim(a.hex, model, (end + 1)->address, r.variables[0].address);
            EXPECT_TRUE(g.reached) << "model " << model << ", " << fill << " fill lines";
            EXPECT_EQ(g.value, 21) << "model " << model << ", " << fill << " fill lines";
        }
        EXPECT_GE(accepted, 1) << model;
    }
}

}  // namespace
}  // namespace lurvex
