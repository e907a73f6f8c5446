// "Compare" of the Buffer menu without widgets: the choice of the other
// buffer, the words compared, the walk over the differences, and for each
// difference where the code view scrolls, what it selects and what the
// strip below the line shows.
#pragma once

#include "programmer/app/hex_edit_rules.h"
#include "programmer/devices/device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace brennik {

// The chooser as it opens: every buffer but the active one can be chosen,
// and the first other buffer is checked.
struct TCompareChoice {
    int Disabled = 0;   // buffer index 0..4 of the active set
    int Checked = 0;
    std::string Label2;   // "Compare Buffer n with:"
    std::string Label3;   // the checked buffer's name
    bool operator==(const TCompareChoice&) const = default;
};
TCompareChoice CompareChoice(int activeBuffer);
// "Buffer n" for index n - 1.
std::string CompareBufferName(int index);
// The buffer of the checked radio button: 5, 4, 3, 2 tested in this order,
// buffer 1 when none of them is checked (index 0..4).
int ChosenBuffer(const std::array<bool, 5>& checked);

// Words compared: the code size, without the four ID words a device keeps at
// the end of its code region.
int ComparedWords(const TDevice& device);

// Calls step(word) for each word below count where the two buffers differ in
// any of their 16 bits, in order, until step returns false.  The buffers are
// not read again once step has returned false.  Returns the number of
// differences shown (the one stopped at counts).
int RunCompare(std::span<const uint16_t> active, std::span<const uint16_t> other, int count,
               const std::function<bool(int word)>& step);

// Where the code view stands for a difference at `word` (lines of eight words).
struct TCompareStep {
    int Line = 0;        // the differing word's line, 0-based
    int TopLine = 1;     // first visible line as the view's SetTopLine takes it (1-based)
    int Row = 0;         // visible row of the differing line, 0-based
    int StripRow = 1;    // visible row the strip covers: the one below
    TViewCaret SelStart;   // the word's four digits, as 1-based line and column
    TViewCaret SelEnd;     // (the column after the last digit)
    bool operator==(const TCompareStep&) const = default;
};
TCompareStep CompareStepAt(int word);
// Top of the strip in pixels for rows of rowHeight whose row 0 starts at
// rowZeroTop (the view's first row in the strip's parent).
int StripTop(const TCompareStep& step, int rowZeroTop, int rowHeight);

// The strip: the differing line as the other buffer holds it, each word
// masked with the device's blank value, in the code view's line format.
std::string StripText(std::span<const uint16_t> other, int line, uint16_t blank);

// The message at the end: "Buffer compare done!" after at least one
// difference, else "Buffers compared successfully!".
std::string CompareEndMessage(int shown);

}  // namespace brennik
