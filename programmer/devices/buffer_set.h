// The five buffer sets of the main window: code, data and configuration
// regions, the active set, and what each set remembers (file name and view
// positions).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/large_block.h"
#include "programmer/devices/buffer_regions.h"
#include "programmer/devices/device.h"

namespace brennik {

class TBufferSet {
public:
    static constexpr int kSets = 5;
    static constexpr int kDataStart = kSets * kRegionWords;        // 327,680
    static constexpr int kConfigStart = 2 * kSets * kRegionWords;  // 655,360
    static constexpr int kTotalWords = 3 * kSets * kRegionWords;   // 983,040

    // All regions of all sets hold 0xFFFF; set 0 is active.
    TBufferSet();

    std::span<uint16_t> CodeBuffer(int set);
    std::span<uint16_t> DataBuffer(int set);
    std::span<uint16_t> ConfigBuffer(int set);
    TBufferRegions Regions(int set);
    TBufferRegions Active() { return Regions(ActiveBuffer); }

    // Device selection: every code and data word and words 0..255 of every
    // configuration region of all five sets take the blank value (with the
    // device: its blank value, and its blank configuration word, see
    // BlankConfigWord).
    void FillAll(uint16_t blank);
    void FillAll(const TDevice& device);
    // Opening a file into the active set blanks its three regions; opening a
    // data file blanks its data region only.
    void FillActive(uint16_t blank);
    void FillActive(const TDevice& device);
    void FillActiveData(uint16_t blank);
    // Device selection forgets every set's file name.
    void ClearFileNames();

    // Unsaved changes.  A set is unchanged while its code and data words
    // are what they were when its regions last matched a file (loaded or
    // saved) or a device selection blanked them, and nobody changed the
    // configuration panel since: the contents tell every way of changing
    // code and data (typing, fill, paste, a read from the device), while the
    // configuration words are rewritten from the panel on their own.
    enum TRegion : unsigned { rgCode = 1, rgData = 2, rgConfig = 4, rgAll = 7 };
    void MarkUnchanged(int set, unsigned regions = rgAll);
    void MarkConfigEdited(int set);
    // Compares the first codeWords and dataWords words (the device's), in
    // the regions given.
    bool Changed(int set, size_t codeWords, size_t dataWords, unsigned regions = rgAll) const;

    std::vector<uint16_t, platform::LargeBlockAllocator<uint16_t>> BufferWords;
    int ActiveBuffer = 0;
    std::array<std::string, kSets> BufferFileName{};
    std::array<int, kSets> CodeTopLine{};
    std::array<int, kSets> DataTopLine{};

private:
    // The code and data words of every set as they were when last marked
    // unchanged, where BufferWords holds them (one large block like it: a
    // start does not fault its pages in one by one).
    std::vector<uint16_t, platform::LargeBlockAllocator<uint16_t>> saved_;
    std::array<bool, kSets> configEdited_{};
};

// Caption of the main window and title of the application (UpdateForm):
// "Brennik 1.03B - " + text 51, then " - " + the file name when there is one.
std::string MainCaption(const std::string& fileName);

}  // namespace brennik
