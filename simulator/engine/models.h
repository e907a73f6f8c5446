// The eight supported microcontrollers and the tables that depend on them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lurvex {

inline constexpr int modelcount = 8;

// Every model-dependent choice follows one of three groups.
enum class ModelGroup { F8x, F87x, F62x };

// Pin views of the packages (the windows that draw the chip).
enum class PinView { Pins18F8x, Pins28F87x, Pins40F87x, Pins18F62x };

struct McuModel {
    std::string_view name;        // shown in the main window, file name in lower case
    int progsize;                 // program words
    int eesize;                   // data EEPROM bytes
    std::string_view configword;  // default configuration word, 4 hex digits
    ModelGroup group;
    int portcount;                // ports A.. read as pins (2, 3 or 5)
    PinView pinview;
};

inline constexpr std::array<McuModel, modelcount> mcumodels{{
    {"PIC16F83", 512, 64, "3FF1", ModelGroup::F8x, 2, PinView::Pins18F8x},
    {"PIC16F84", 1024, 64, "3FF1", ModelGroup::F8x, 2, PinView::Pins18F8x},
    {"PIC16F873", 4096, 128, "3D71", ModelGroup::F87x, 3, PinView::Pins28F87x},
    {"PIC16F874", 4096, 128, "3D71", ModelGroup::F87x, 5, PinView::Pins40F87x},
    {"PIC16F876", 8192, 256, "3D71", ModelGroup::F87x, 3, PinView::Pins28F87x},
    {"PIC16F877", 8192, 256, "3D71", ModelGroup::F87x, 5, PinView::Pins40F87x},
    {"PIC16F627", 1024, 128, "3F50", ModelGroup::F62x, 2, PinView::Pins18F62x},
    {"PIC16F628", 2048, 128, "3F50", ModelGroup::F62x, 2, PinView::Pins18F62x},
}};

// The fetch wraps the program counter with a mask: every size is a power of 2.
static_assert([] {
    for (const McuModel& m : mcumodels)
        if (m.progsize & (m.progsize - 1)) return false;
    return true;
}());

// The models the model dialog offers, one box each in this order:
// PIC16F83 .. PIC16F877; the 62x only through the settings.
inline constexpr int selectablemodels = 6;

// The dialog's choice after an arrow key: one box up (step -1) or down
// (step +1), held at the first and last box.  With no box marked (a model
// chosen through the settings) Down marks the first box and Up the last.
constexpr int steppedmodel(int chosen, int step)
{
    if (chosen < 0 || chosen >= selectablemodels) return step > 0 ? 0 : selectablemodels - 1;
    const int next = chosen + step;
    return next < 0 ? 0 : next >= selectablemodels ? selectablemodels - 1 : next;
}

// The model used when a stored model number is out of range.
inline constexpr int defaultmodel = 1;

// A stored "Microcontroller Model" value: 0..7 as it stands, anything else
// falls back to the default model.
constexpr int validmodel(int m) { return m >= 0 && m < modelcount ? m : defaultmodel; }

}  // namespace lurvex
