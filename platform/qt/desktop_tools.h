// Running the desktop's small helper programs (the tools that refresh the
// desktop-entry and MIME databases).  An interface with a recording double;
// the default looks the tool up on PATH and runs it with the arguments as
// they are (no shell), waiting for it to end; what it writes is discarded.
#pragma once

#include <string>
#include <vector>

namespace platform {

class DesktopTools {
public:
    virtual ~DesktopTools() = default;
    // True when the tool can be run.
    virtual bool available(const std::string& tool) = 0;
    // Runs the tool and gives its exit code (-1 when it could not run).
    virtual int run(const std::string& tool, const std::vector<std::string>& args) = 0;
};

// The tools in use (not owned); nullptr restores the default.
DesktopTools& desktopTools();
void setDesktopTools(DesktopTools* tools);

class RecordingDesktopTools final : public DesktopTools {
public:
    struct Call {
        std::string tool;
        std::vector<std::string> args;
    };
    std::vector<std::string> present;  // the tools that "exist"
    std::vector<Call> calls;
    bool available(const std::string& tool) override;
    int run(const std::string& tool, const std::vector<std::string>& args) override;
};

}  // namespace platform
