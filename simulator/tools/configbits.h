// The configuration-bits dialogs' tables: per model family, the option
// groups of the configuration word, each option with the AND mask applied
// on Close and the test that selects it when the dialog opens.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lurvex {

struct ConfigOption {
    std::string_view caption;
    int32_t mask;   // applied on Close when selected
    int32_t bits;   // selected on opening when (word AND bits) == value
    int32_t value;
};

struct ConfigGroup {
    std::string_view caption;
    int column;  // 0 left, 1 right
    std::vector<ConfigOption> options;
};

struct ConfigDialogTable {
    int form;  // 20 (models 0, 1), 21 (models 2 to 5), 19 (models 6, 7)
    std::vector<ConfigGroup> groups;
};

// The table of the dialog for `model` (0..7).
const ConfigDialogTable& configtable(int model);

// The option selected in each group on opening (-1: none).
std::vector<int> configselection(const ConfigDialogTable& table, int32_t configword);

// The word Close builds from the selection (-1 in a group: no mask).
int32_t configclose(const ConfigDialogTable& table, const std::vector<int>& selection);

}  // namespace lurvex
