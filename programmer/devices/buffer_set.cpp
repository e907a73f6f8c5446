#include "programmer/devices/buffer_set.h"

#include <algorithm>
#include <cassert>

#include "programmer/lang/lang.h"
#include "programmer/devices/selection.h"

namespace brennik {

// Every set starts unchanged: blank, as marked.
TBufferSet::TBufferSet() : BufferWords(kTotalWords, 0xFFFF), saved_(kConfigStart, 0xFFFF) {}

std::span<uint16_t> TBufferSet::CodeBuffer(int set)
{
    assert(set >= 0 && set < kSets);
    return std::span<uint16_t>(BufferWords).subspan(std::size_t(set) * kRegionWords, kRegionWords);
}

std::span<uint16_t> TBufferSet::DataBuffer(int set)
{
    assert(set >= 0 && set < kSets);
    return std::span<uint16_t>(BufferWords).subspan(kDataStart + std::size_t(set) * kRegionWords, kRegionWords);
}

std::span<uint16_t> TBufferSet::ConfigBuffer(int set)
{
    assert(set >= 0 && set < kSets);
    return std::span<uint16_t>(BufferWords).subspan(kConfigStart + std::size_t(set) * kRegionWords, kRegionWords);
}

TBufferRegions TBufferSet::Regions(int set)
{
    return {CodeBuffer(set), DataBuffer(set), ConfigBuffer(set)};
}

void TBufferSet::FillAll(uint16_t blank)
{
    for (int set = 0; set < kSets; ++set) {
        FillBlank(Regions(set), blank);
        MarkUnchanged(set);
    }
}

void TBufferSet::FillAll(const TDevice& device)
{
    for (int set = 0; set < kSets; ++set) {
        FillBlank(Regions(set), device);
        MarkUnchanged(set);
    }
}

void TBufferSet::FillActive(uint16_t blank) { FillBlank(Active(), blank); }

void TBufferSet::FillActive(const TDevice& device) { FillBlank(Active(), device); }

void TBufferSet::FillActiveData(uint16_t blank)
{
    auto data = DataBuffer(ActiveBuffer);
    std::fill(data.begin(), data.end(), blank);
}

void TBufferSet::ClearFileNames()
{
    for (std::string& name : BufferFileName)
        name.clear();
}

void TBufferSet::MarkUnchanged(int set, unsigned regions)
{
    assert(set >= 0 && set < kSets);
    const auto keep = [&](size_t start) {
        const auto at = std::ptrdiff_t(start + std::size_t(set) * kRegionWords);
        std::copy_n(BufferWords.begin() + at, kRegionWords, saved_.begin() + at);
    };
    if (regions & rgCode)
        keep(0);
    if (regions & rgData)
        keep(kDataStart);
    if (regions & rgConfig)
        configEdited_[size_t(set)] = false;
}

void TBufferSet::MarkConfigEdited(int set)
{
    assert(set >= 0 && set < kSets);
    configEdited_[size_t(set)] = true;
}

bool TBufferSet::Changed(int set, size_t codeWords, size_t dataWords, unsigned regions) const
{
    assert(set >= 0 && set < kSets);
    const auto differs = [&](size_t start, size_t count) {
        const auto at = std::ptrdiff_t(start + std::size_t(set) * kRegionWords);
        const auto end = at + std::ptrdiff_t(std::min<size_t>(count, kRegionWords));
        return !std::equal(BufferWords.begin() + at, BufferWords.begin() + end, saved_.begin() + at);
    };
    return ((regions & rgConfig) && configEdited_[size_t(set)]) || ((regions & rgCode) && differs(0, codeWords)) ||
           ((regions & rgData) && differs(kDataStart, dataWords));
}

std::string MainCaption(const std::string& fileName)
{
    std::string caption = "Brennik 1.03B - " + LangText(51);
    if (!fileName.empty())
        caption += " - " + fileName;
    return caption;
}

}  // namespace brennik
