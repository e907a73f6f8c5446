// Where the assembler editor's controls stand in its client area, and the
// size and splitter value it opens with; the BASIC editor's fixed size.
// All lengths are pixels of the client area (below the menu bar).
#pragma once

#include <string>

namespace lurvex {

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The client area at design, which is also the smallest the window gets.
inline constexpr int asmclientwidth = 395;   // 5925 twips
inline constexpr int asmclientheight = 321;  // 4815 twips
// The splitter: its value is the share (0..100) of the height given to the
// source pane.
inline constexpr int asmsplittermax = 100;
inline constexpr int asmsplitterdesign = 79;
// The progress frame shown while assembling.
inline constexpr int asmframewidth = 181;  // 2715 twips
inline constexpr int asmframeheight = 85;  // 1275 twips

// The BASIC editor's client area, which does not change.
inline constexpr int basicclientwidth = 385;   // 5775 twips
inline constexpr int basicclientheight = 285;  // 4275 twips

struct AsmWindowLayout {
    PixelRect source, output, splitter, progress;
};

// The source pane above the output pane, the splitter at the right edge
// and the progress frame centred.
AsmWindowLayout asmwindowlayout(int clientwidth, int clientheight, int splitter);

// The window's size (pixels, menu bar included) and splitter value.
struct AsmWindowSize {
    int width = 0, height = 0, splitter = asmsplitterdesign;
    bool operator==(const AsmWindowSize&) const = default;
};

// What the window opens with: with positions saved, the stored
// "Window17 Width", "Window17 Height" and "Window17 Position" (the current
// values written as defaults where none is stored; a splitter value outside
// 0..100 is brought into it); otherwise `current`, the design values.
AsmWindowSize asmopeningsize(const std::string& savepositions, AsmWindowSize current);
// Written at every close, whatever the positions option says.
void storeasmsize(AsmWindowSize size);

}  // namespace lurvex
