#include "simulator/tools/editorlayout.h"

#include "simulator/engine/settings.h"

#include <algorithm>
#include <cmath>

namespace lurvex {

namespace {

constexpr int twipsperpixel = 15;
constexpr int panetop = 8;

int pixels(const std::string& name, int current)
{
    return settinginteger(readsetting(name, std::to_string(current * twipsperpixel))) / twipsperpixel;
}

}  // namespace

AsmWindowLayout asmwindowlayout(int clientwidth, int clientheight, int splitter)
{
    const int h = clientheight - panetop;
    const int panewidth = std::max(0, clientwidth - 18);
    const int y = static_cast<int>(std::floor((h - 38) * static_cast<double>(splitter) / 100 + 19));
    AsmWindowLayout l;
    l.source = {0, panetop, panewidth, std::max(0, y - 2)};
    l.output = {0, y + 9, panewidth, std::max(0, clientheight - (y + 9))};
    l.splitter = {clientwidth - 15, panetop, 13, std::max(0, h)};
    l.progress = {(clientwidth - asmframewidth) / 2, (clientheight - asmframeheight) / 2, asmframewidth,
                  asmframeheight};
    return l;
}

AsmWindowSize asmopeningsize(const std::string& savepositions, AsmWindowSize current)
{
    if (savepositions == "OFF") return current;
    AsmWindowSize s;
    s.height = pixels("Window17 Height", current.height);
    s.width = pixels("Window17 Width", current.width);
    const int stored = settinginteger(readsetting("Window17 Position", std::to_string(current.splitter)));
    s.splitter = std::clamp(stored, 0, asmsplittermax);
    return s;
}

void storeasmsize(AsmWindowSize size)
{
    writesetting("Window17 Height", std::to_string(size.height * twipsperpixel));
    writesetting("Window17 Width", std::to_string(size.width * twipsperpixel));
    writesetting("Window17 Position", std::to_string(size.splitter));
}

}  // namespace lurvex
