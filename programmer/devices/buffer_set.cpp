#include "programmer/devices/buffer_set.h"

#include <algorithm>
#include <cassert>

#include "programmer/lang/lang.h"
#include "programmer/devices/selection.h"

namespace brennik {

TBufferSet::TBufferSet() : BufferWords(kTotalWords, 0xFFFF)
{
    for (int set = 0; set < kSets; ++set)
        MarkUnchanged(set);
}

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

std::span<const uint16_t> TBufferSet::Region(size_t start, int set) const
{
    assert(set >= 0 && set < kSets);
    return std::span<const uint16_t>(BufferWords).subspan(start + std::size_t(set) * kRegionWords, kRegionWords);
}

void TBufferSet::MarkUnchanged(int set, unsigned regions)
{
    assert(set >= 0 && set < kSets);
    const auto keep = [](std::vector<uint16_t>& saved, std::span<const uint16_t> words) {
        saved.assign(words.begin(), words.end());
    };
    if (regions & rgCode)
        keep(savedCode_[size_t(set)], Region(0, set));
    if (regions & rgData)
        keep(savedData_[size_t(set)], Region(kDataStart, set));
    if (regions & rgConfig)
        configEdited_[size_t(set)] = false;
}

void TBufferSet::MarkConfigEdited(int set)
{
    assert(set >= 0 && set < kSets);
    configEdited_[size_t(set)] = true;
}

bool TBufferSet::Changed(int set, size_t codeWords, size_t dataWords) const
{
    assert(set >= 0 && set < kSets);
    const auto differs = [](std::span<const uint16_t> words, const std::vector<uint16_t>& saved, size_t count) {
        count = std::min(count, saved.size());
        return !std::equal(words.begin(), words.begin() + std::ptrdiff_t(count), saved.begin());
    };
    return configEdited_[size_t(set)] || differs(Region(0, set), savedCode_[size_t(set)], codeWords)
           || differs(Region(kDataStart, set), savedData_[size_t(set)], dataWords);
}

std::string MainCaption(const std::string& fileName)
{
    std::string caption = "Brennik 1.03B - " + LangText(51);
    if (!fileName.empty())
        caption += " - " + fileName;
    return caption;
}

}  // namespace brennik
