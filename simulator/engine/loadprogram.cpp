#include "simulator/engine/fileread.h"
#include "simulator/engine/hexloader.h"
#include "simulator/engine/simulator.h"

namespace lurvex {

HexLoadResult Simulator::loadprogram(const std::string& path)
{
    clean();
    proglength = 0;
    std::fill(progmem.begin(), progmem.end(), 0);
    clearbreakpoints();

    HexLoadResult r;
    std::string reason;
    if (const auto text = readwholefile(path, &reason)) {
        r = readhexrecords(*text, progmem, progsize);
    } else {
        r.error = -1;
        r.message = "File '" + path + "' could not be read: " + reason + ".";
    }
    if (r.ok()) {
        proglength = r.proglength;
        observer_->showprogram(path);
    } else {
        observer_->showprogram("");
        proglength = 0;
        std::fill(progmem.begin(), progmem.end(), 0);
    }
    if (isopen(Window::ProgramMemory)) observer_->printprogrammemory();
    return r;
}

}  // namespace lurvex
