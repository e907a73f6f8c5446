// imagespeed: times reading and writing the largest image, 65536 code
// locations, against srec_cat converting the same file.
//
// Each case is timed twice for us: in process (the file routines alone,
// file system included) and as a process (imagetool loading and saving the
// file, like srec_cat does).  Starting a process costs the same for both
// programs whatever they do, so the time to spawn /bin/true is measured too
// and the last column compares the two processes net of it.  Every figure
// is the median of the runs.  Two rows read the Intel HEX file in process
// with LF and with CR-only line ends (the CR file must take no longer).
// The last rows are brennik's unattended runs (-i) as whole processes
// beside srec_cat converting the same binary image to Intel HEX, the runs
// of each row interleaved: the 64 K image and a
// 24C01A's 128 bytes, each with -t naming another device than the stored
// one (the run stores the device) and the same one; then a run with nothing
// to do (its start-up alone).  BRENNIK names another brennik to time there
// (an older build, say); OTHER names one more, timed in the same rounds
// beside it (before and after a change, on the same load).
//
//   imagespeed [RUNS [BRENNIK [OTHER]]]   (default 21 runs, the brennik built beside)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/services.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/app/file_commands.h"
#include "programmer/app/image_formats.h"
#include "programmer/devices/catalogue.h"

extern char** environ;

namespace {

using namespace brennik;
using Clock = std::chrono::steady_clock;

constexpr int k24C512 = 49;  // byte-wide device with 65536 code locations

class QuietMessages final : public platform::MessageService {
public:
    platform::MessageAnswer show(platform::MessageKind, const std::string&, const std::string& text,
                                 platform::MessageButtons) override
    {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return platform::MessageAnswer::No;
    }
};

// An action to time, and what must be in place before each run of it
// (not timed).
struct Timed {
    std::function<void()> run;
    std::function<void()> prepare = {};
};

// Median times of the given actions, run in turn within each round so
// that a change of load on the machine meets them all alike.
std::vector<double> MedianMs(int runs, const std::vector<Timed>& actions)
{
    std::vector<std::vector<double>> ms(actions.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t a = 0; a < actions.size(); ++a) {
            if (actions[a].prepare)
                actions[a].prepare();
            auto t0 = Clock::now();
            actions[a].run();
            ms[a].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    std::vector<double> medians;
    for (auto& m : ms) {
        std::sort(m.begin(), m.end());
        medians.push_back(m[m.size() / 2]);
    }
    return medians;
}

void Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
}

struct Row {
    const char* what;
    double oursInProcess;
    double oursProcess;  // < 0: no process form
    double srecCat;
};

void Print(const Row& r, double spawnMs)
{
    std::printf("%-44s %8.2f ", r.what, r.oursInProcess);
    if (r.oursProcess >= 0)
        std::printf("%9.2f ", r.oursProcess);
    else
        std::printf("%9s ", "-");
    std::printf("%9.2f %8.1fx ", r.srecCat, r.srecCat / r.oursInProcess);
    if (r.oursProcess >= 0)
        std::printf("%8.1fx %8.1fx\n", r.srecCat / r.oursProcess,
                    (r.srecCat - spawnMs) / std::max(0.01, r.oursProcess - spawnMs));
    else
        std::printf("%9s %9s\n", "-", "-");
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    std::string dir = (std::filesystem::temp_directory_path() / "imagespeed").string();
    std::filesystem::create_directories(dir);
    const std::string tool = IMAGETOOL_PATH;

    // The image: 65536 random bytes, and 65536 random 16-bit words.
    std::mt19937 rng(1);
    std::string bytes(0x10000, '\0');
    for (char& c : bytes)
        c = char(rng());
    std::vector<uint8_t> words(0x20000);
    for (uint8_t& b : words)
        b = uint8_t(rng());

    const std::string bin = dir + "/image.bin";
    const std::string hex = dir + "/image.hex";
    const std::string h16 = dir + "/image16.hex";
    const std::string h16bin = dir + "/image16.bin";
    WriteFileBytes(bin, bytes);
    WriteFileBytes(h16bin, std::string(words.begin(), words.end()));
    Run({"srec_cat", bin, "-binary", "-o", hex, "-intel", "-obs", "16"});
    Run({"srec_cat", h16bin, "-binary", "-o", h16, "-INtel_HeXadecimal_16", "-obs", "32"});

    TDevice device = FindDevice(k24C512)->Device;
    TBufferSet buffers;
    QuietMessages messages;
    TFileCommandHost host;
    TFileOptions options;
    TRecentFiles recent;
    TFileCommands commands(device, buffers, messages, host, options, recent);
    const std::string outBin = dir + "/out.bin";
    const std::string outHex = dir + "/out.hex";

    auto spawnTrue = [] { Run({"/bin/true"}); };
    auto row = [&](const char* what, std::function<void()> ours, std::vector<std::string> tool,
                   std::vector<std::string> srecCat, double& spawnMs) {
        std::vector<Timed> actions{{ours}, {[&] { Run(srecCat); }}, {spawnTrue}};
        if (!tool.empty())
            actions.push_back({[&] { Run(tool); }});
        std::vector<double> m = MedianMs(runs, actions);
        spawnMs = m[2];
        return Row{what, m[0], tool.empty() ? -1.0 : m[3], m[1]};
    };

    std::vector<Row> rows;
    std::vector<double> spawns(3);
    rows.push_back(row("read Intel HEX (64 K bytes), write binary",
                       [&] {
                           std::string out = outBin;
                           if (!commands.OpenFile(hex, ftIntelHex8) || !commands.SaveFile(out, stBinary, true))
                               std::exit(1);
                       },
                       {tool, "save", "49", "1", hex, outBin, "bin"},
                       {"srec_cat", hex, "-intel", "-o", outBin, "-binary"}, spawns[0]));
    rows.push_back(row("read binary (64 K bytes), write Intel HEX",
                       [&] {
                           std::string out = outHex;
                           if (!commands.OpenFile(bin, ftBinary) || !commands.SaveFile(out, stIntelHex, true))
                               std::exit(1);
                       },
                       {tool, "save", "49", "3", bin, outHex, "hex"},
                       {"srec_cat", bin, "-binary", "-o", outHex, "-intel"}, spawns[1]));
    std::vector<uint16_t> wordImage(0x10000);
    rows.push_back(row("read INHX16 (64 K words), write binary",
                       [&] {
                           std::string text = ReadFileBytes(h16);
                           ExtractWords(LoadTextImage(text, TextFormat::IntelHex16, messages), 0, wordImage);
                           std::string out(0x20000, '\0');
                           for (size_t i = 0; i < wordImage.size(); ++i) {
                               out[2 * i] = char(wordImage[i]);
                               out[2 * i + 1] = char(wordImage[i] >> 8);
                           }
                           WriteFileBytes(outBin, out);
                       },
                       {}, {"srec_cat", h16, "-INtel_HeXadecimal_16", "-o", outBin, "-binary"}, spawns[2]));

    // The same Intel HEX file with CR-only line ends beside its LF form, in
    // process: a file of CR lines is read in one pass too, not searched to
    // its end for an LF once per line.
    std::string lfText = ReadFileBytes(hex);
    std::string crText;
    for (char c : lfText)
        if (c != '\r')
            crText += c == '\n' ? '\r' : c;
    lfText.clear();
    for (char c : crText)
        lfText += c == '\r' ? '\n' : c;
    const std::string hexLf = dir + "/image-lf.hex";
    const std::string hexCr = dir + "/image-cr.hex";
    WriteFileBytes(hexLf, lfText);
    WriteFileBytes(hexCr, crText);
    const auto openOnly = [&](const std::string& file) {
        return [&commands, file] {
            if (!commands.OpenFile(file, ftIntelHex8))
                std::exit(1);
        };
    };
    const std::vector<double> lineEnds = MedianMs(runs, {{openOnly(hexLf)}, {openOnly(hexCr)}});
    std::sort(spawns.begin(), spawns.end());
    double spawnMs = spawns[1];
    std::printf("image: 65536 code locations; median of %d runs; times in ms; spawning /bin/true: %.2f\n", runs,
                spawnMs);
    std::printf("ratio = srec_cat's whole process / ours: in process, whole process, whole process net of spawning\n");
    std::printf("%-44s %8s %9s %9s %9s %9s %9s\n", "case", "in-proc", "imagetool", "srec_cat", "in-proc", "process",
                "net");
    for (const Row& r : rows)
        Print(r, spawnMs);
    std::printf("%-44s %8.2f\n%-44s %8.2f\n", "read Intel HEX, LF line ends (in-proc)", lineEnds[0],
                "read Intel HEX, CR-only line ends (in-proc)", lineEnds[1]);

    // brennik -i, its settings in a folder of its own (no first start), as
    // whole processes beside srec_cat converting the same file.  A run whose
    // -t names another device than the stored one stores the new device:
    // before each such run (not timed) a run selects the 16F84.  The other
    // rows find the settings as the run before them left them, as a script
    // that converts again does.
    const std::string config = dir + "/config";
    std::filesystem::create_directories(config);
    WriteFileBytes(config + "/Brennik.ini", "[Settings]\nProgrammer=0\nPort=Com1\nDevice=49\nProgging=0\n");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string runtime = dir + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    const std::string brennik = argc > 2 ? argv[2] : BRENNIK_PATH;
    const std::string outBrennik = dir + "/brennik.hex";
    const std::string small = dir + "/image128.bin";   // a 24C01A's 128 bytes
    WriteFileBytes(small, bytes.substr(0, 128));
    const std::function<void()> select16F84 = [&] { Run({brennik, "-i", "-t67"}); };
    struct ProcessRow {
        const char* what;
        std::vector<std::string> args;
        std::function<void()> prepare;
        std::string image;   // the binary image srec_cat converts alike
    };
    const ProcessRow processRows[] = {
        {"-t49 -ft3 -lIMAGE64K.bin -sOUT.hex, device switched", {"-t49", "-ft3", "-l" + bin, "-s" + outBrennik},
         select16F84, bin},
        {"-t49 -ft3 -lIMAGE64K.bin -sOUT.hex, same device", {"-t49", "-ft3", "-l" + bin, "-s" + outBrennik}, {}, bin},
        {"-ft3 -lIMAGE64K.bin -sOUT.hex (no -t)", {"-ft3", "-l" + bin, "-s" + outBrennik}, {}, bin},
        {"-t40 -ft3 -lIMAGE128.bin -sOUT.hex, device switched", {"-t40", "-ft3", "-l" + small, "-s" + outBrennik},
         select16F84, small},
        {"-t40 -ft3 -lIMAGE128.bin -sOUT.hex, same device", {"-t40", "-ft3", "-l" + small, "-s" + outBrennik}, {},
         small},
    };
    const std::string other = argc > 3 ? argv[3] : "";
    std::printf("brennik -i, whole processes, median of %d interleaved runs in ms:\n", runs);
    std::printf("%-52s %8s %9s %7s", "brennik -i ...", "brennik", "srec_cat", "ratio");
    if (!other.empty())
        std::printf(" %8s %7s", "other", "ratio");
    std::printf("\n");
    for (const ProcessRow& r : processRows) {
        std::vector<std::string> args{brennik, "-i"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        std::vector<std::string> otherArgs = args;
        otherArgs[0] = other;
        std::vector<Timed> actions = {{[&] { Run(args); }, r.prepare},
                                      {[&] { Run({"srec_cat", r.image, "-binary", "-o", outHex, "-intel"}); }}};
        if (!other.empty())
            actions.push_back({[&] { Run(otherArgs); }, r.prepare});
        const std::vector<double> b = MedianMs(runs, actions);
        std::printf("%-52s %8.2f %9.2f %6.2fx", r.what, b[0], b[1], b[0] / b[1]);
        if (!other.empty())
            std::printf(" %8.2f %6.2fx", b[2], b[2] / b[1]);
        std::printf("\n");
    }
    std::vector<Timed> idle = {{[&] { Run({brennik, "-i"}); }}, {spawnTrue}};
    if (!other.empty())
        idle.push_back({[&] { Run({other, "-i"}); }});
    const std::vector<double> alone = MedianMs(runs, idle);
    std::printf("%-52s %8.2f  (spawning /bin/true %.2f)", "-i alone", alone[0], alone[1]);
    if (!other.empty())
        std::printf("  other %.2f", alone[2]);
    std::printf("\n");

    // The results must be right for the figures to count.
    std::string check = outBin;
    commands.OpenFile(hex, ftIntelHex8);
    commands.SaveFile(check, stBinary, true);
    if (ReadFileBytes(check) != bytes) {
        std::fprintf(stderr, "round trip differs\n");
        return 1;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
