// What the engine asks of the windows: the refresh procedures of the main
// window and the views, the hand-off at a breakpoint and the progress of a
// long listing.  The windows implement it; the default does nothing.
#pragma once

#include "simulator/engine/modelfile.h"
#include "simulator/engine/models.h"

#include <string>

namespace lurvex {

// The viewer and editor windows whose open flags the engine consults.
enum class Window {
    ProgramMemory,   // "Form4", the program memory viewer
    Eeprom,          // "Form6", the EEPROM viewer
    Stack,           // "Form7", the hardware stack viewer
    Disassembler,    // "Form9"
    Breakpoints,     // "Form11", the breakpoints manager
    Pins18F8x,       // "Form12", the pin view of the 16F83/84
    Pins28F87x,      // "Form14", the pin view of the 16F873/876
    Pins40F87x,      // "Form15", the pin view of the 16F874/877
    BasicCompiler,   // "Form16"
    Assembler,       // "Form17"
    Pins18F62x,      // "Form22", the pin view of the 16F627/628
};
inline constexpr int windowcount = 11;

class SimObserver {
public:
    virtual ~SimObserver() = default;
    virtual void refreshscreen() {}                  // main window registers
    virtual void printprogrammemory() {}             // program memory viewer
    virtual void eepromprint() {}                    // EEPROM viewer
    virtual void printstack() {}                     // stack viewer
    virtual void drawlines() {}                      // breakpoints manager
    virtual void refreshpic(PinView) {}              // a pin view
    virtual void menuspeed1_Click() {}               // a breakpoint: rate to single steps
    virtual void showprocessor(const std::string&) {}  // model label qprocessor
    virtual void showprogram(const std::string&) {}    // program label qprogram
    virtual void setupscrollbars(ScrollRange /*gpr*/, ScrollRange /*sfr*/) {}
    // The disassembler window's two progress labels, per word of a listing;
    // the window then lets pending events run.
    virtual void listingprogress(const std::string& /*label1*/, const std::string& /*label2*/) {}
};

}  // namespace lurvex
