// brennik.  A run without the window that only converts files (-i with
// loads, saves and selections, no device action) runs in this process, which
// loads the core library alone.  Every other run is the window program's: it
// takes this process's place with the same parameters.
#include "programmer/app/command_line.h"
#include "programmer/app/programmer_session.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// The window program: beside this one in a build tree, in the program's
// libexec folder once installed.
std::filesystem::path WindowProgram()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path beside = folder / "brennik-window";
    if (std::filesystem::exists(beside, error)) return beside;
    return (folder / BRENNIK_WINDOW_FROM_BIN / "brennik-window").lexically_normal();
}

}  // namespace

int main(int argc, char** argv)
{
    const brennik::TCmdLine line = brennik::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::optional<int> status = brennik::AnswerHelpOrError(line)) return *status;
    if (brennik::ConvertsOnly(line)) {
        brennik::KeepStandardErrorForOurLines();
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName("brennik");
        return brennik::RunConversion(line);
    }
    const std::string window = WindowProgram().string();
    execv(window.c_str(), argv);
    std::fprintf(stderr, "brennik: cannot start %s: %s\n", window.c_str(), std::strerror(errno));
    return 2;
}
