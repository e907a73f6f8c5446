#include "programmer/devices/buffer_set.h"

#include <algorithm>
#include <cassert>

#include "programmer/lang/lang.h"
#include "programmer/devices/selection.h"

namespace brennik {

TBufferSet::TBufferSet() : BufferWords(kTotalWords, 0xFFFF) {}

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
    for (int set = 0; set < kSets; ++set)
        FillBlank(Regions(set), blank);
}

void TBufferSet::FillAll(const TDevice& device)
{
    for (int set = 0; set < kSets; ++set)
        FillBlank(Regions(set), device);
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

std::string MainCaption(const std::string& fileName)
{
    std::string caption = "Brennik 1.03B - " + LangText(51);
    if (!fileName.empty())
        caption += " - " + fileName;
    return caption;
}

}  // namespace brennik
