#include "simulator/tools/configbits.h"

namespace lurvex {

namespace {

ConfigGroup powerup() { return {"Power-up Timer", 0, {{"Enabled", 0x3FF7, 0x0008, 0}, {"Disabled", 0x3FFF, 0x0008, 0x0008}}}; }
ConfigGroup watchdog() { return {"Watchdog Timer", 0, {{"Enabled", 0x3FFF, 0x0004, 0x0004}, {"Disabled", 0x3FFB, 0x0004, 0}}}; }
ConfigGroup eeprotection() { return {"EE Memory Code Protection", 0, {{"ON", 0x3EFF, 0x0100, 0}, {"OFF", 0x3FFF, 0x0100, 0x0100}}}; }
ConfigGroup brownout() { return {"Brown-out Reset", 1, {{"Enabled", 0x3FFF, 0x0040, 0x0040}, {"Disabled", 0x3FBF, 0x0040, 0}}}; }
ConfigGroup lvp() { return {"LV In-Circuit Serial Programming", 1, {{"Enabled", 0x3FFF, 0x0080, 0x0080}, {"Disabled", 0x3F7F, 0x0080, 0}}}; }
ConfigGroup oscillator4(int column)
{
    return {"Oscillator Selection", column,
            {{"RC", 0x3FFF, 0x0003, 3}, {"HS", 0x3FFE, 0x0003, 2}, {"XT", 0x3FFD, 0x0003, 1}, {"LP", 0x3FFC, 0x0003, 0}}};
}

ConfigDialogTable f8xconfigtable()
{
    return {20,
            {{"Code Protection", 0, {{"ON", 0x000F, 0x3FF0, 0}, {"OFF", 0x3FFF, 0x3FF0, 0x3FF0}}},
             powerup(), watchdog(), oscillator4(0)}};
}

ConfigDialogTable f87xconfigtable()
{
    return {21,
            {{"Flash Memory Code Protection", 0, {{"ON", 0x0FCF, 0x3030, 0}, {"OFF", 0x3FFF, 0x3030, 0x3030}}},
             powerup(),
             watchdog(),
             eeprotection(),
             {"Flash Program Memory Write", 0, {{"Enabled", 0x3FFF, 0x0200, 0x0200}, {"Disabled", 0x3DFF, 0x0200, 0}}},
             brownout(),
             {"In-Circuit Debugger", 1, {{"Enabled", 0x37FF, 0x0800, 0}, {"Disabled", 0x3FFF, 0x0800, 0x0800}}},
             lvp(),
             oscillator4(1)}};
}

ConfigDialogTable f62xconfigtable()
{
    return {19,
            {{"Flash Memory Code Protection", 0, {{"ON", 0x03FF, 0x3C00, 0}, {"OFF", 0x3FFF, 0x3C00, 0x3C00}}},
             powerup(),
             watchdog(),
             eeprotection(),
             {"RA5/\\MCLR Pin Function", 0, {{"\\MCLR", 0x3FFF, 0x0020, 0x0020}, {"Digital I/O", 0x3FDF, 0x0020, 0}}},
             brownout(),
             lvp(),
             {"Oscillator Selection", 1,
              {{"LP", 0x3FEC, 0x0013, 0x00},
               {"XT", 0x3FED, 0x0013, 0x01},
               {"HS", 0x3FEE, 0x0013, 0x02},
               {"EC", 0x3FEF, 0x0013, 0x03},
               {"INTRC", 0x3FFC, 0x0013, 0x10},
               {"INTRC +ClkOut", 0x3FFD, 0x0013, 0x11},
               {"ER", 0x3FFE, 0x0013, 0x12},
               {"ER +ClkOut", 0x3FFF, 0x0013, 0x13}}}}};
}

}  // namespace

const ConfigDialogTable& configtable(int model)
{
    static const ConfigDialogTable f8x = f8xconfigtable(), f87x = f87xconfigtable(), f62x = f62xconfigtable();
    if (model <= 1) return f8x;
    if (model <= 5) return f87x;
    return f62x;
}

std::vector<int> configselection(const ConfigDialogTable& table, int32_t configword)
{
    std::vector<int> selection;
    for (const ConfigGroup& g : table.groups) {
        int chosen = -1;
        for (size_t i = 0; i < g.options.size(); ++i)
            if ((configword & g.options[i].bits) == g.options[i].value) chosen = static_cast<int>(i);
        selection.push_back(chosen);
    }
    return selection;
}

int32_t configclose(const ConfigDialogTable& table, const std::vector<int>& selection)
{
    int32_t w = 0x3FFF;
    for (size_t g = 0; g < table.groups.size() && g < selection.size(); ++g) {
        const int i = selection[g];
        if (i >= 0 && i < static_cast<int>(table.groups[g].options.size())) w &= table.groups[g].options[static_cast<size_t>(i)].mask;
    }
    return w;
}

}  // namespace lurvex
