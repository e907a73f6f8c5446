#include "programmer/app/file_commands.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <span>
#include <utility>
#include <vector>

#include "platform/user_file.h"
#include "programmer/devices/buffer_set.h"
#include "programmer/app/file_messages.h"
#include "programmer/app/image_formats.h"
#include "programmer/devices/device.h"
#include "programmer/lang/file_texts.h"
#include "programmer/lang/image_texts.h"
#include "programmer/lang/lang.h"
#include "programmer/lang/run_texts.h"

namespace brennik {

namespace {

// A region's first n words, n clamped to the region.
std::span<uint16_t> First(std::span<uint16_t> region, int32_t n)
{
    return region.first(size_t(std::clamp<int32_t>(n, 0, int32_t(region.size()))));
}

// n words of the used configuration words from index on.
std::span<uint16_t> ConfigWordsAt(std::span<uint16_t> config, int32_t index, int n)
{
    return config.subspan(size_t(std::clamp<int32_t>(index, 0, kConfigWordsUsed - n)), size_t(n));
}

// Bytes of a byte image from start on into one word each (0xFF where the
// file has none).
void CopyBytes(const FileImage& image, uint32_t start, std::span<uint16_t> dest)
{
    for (size_t i = 0; i < dest.size(); ++i) {
        uint32_t a = start + uint32_t(i);
        dest[i] = a < FileImage::kCells ? uint8_t(image.At(a)) : 0xFF;
    }
}

// The cells of an image outside the `kept` ones a load placed: those it
// holds elsewhere and those it dropped beyond its end.
size_t CellsLeftOut(const FileImage& image, int kept)
{
    return size_t(std::max(image.CountIn(0, FileImage::kCells) - kept, 0)) + size_t(image.beyond);
}

// The file's bytes from offset on into dest, one a location (see
// ReadBinaryBytes); returns those read, and in leftOut those after offset
// that did not fit.
size_t ReadBytesFrom(std::string_view file, size_t offset, std::span<uint16_t> dest, size_t& leftOut)
{
    const size_t kept = ReadBinaryBytes(file, offset, dest);
    leftOut = (file.size() > offset ? file.size() - offset : 0) - kept;
    return kept;
}

// Types 0 and 7 are detected from the file (its kind, see GetHexFileKind);
// an EEPROM image that is a text image is read as its records.
int DetectedType(int kind, int type)
{
    const int text = kind == kIntelHexKind ? ftIntelHex8 : kind == kMotorolaKind ? ftMotorola : ftBinary;
    if (type == ftDetect || type == ftAnyFile || (type == ftEeprom && text != ftBinary))
        return text;
    return type;
}

// Whether a file's form shows records: a text image, whole or damaged, or
// records that may be a binary image as well.
bool HoldsRecords(const HexFileForm& form) { return form.kind != kBinaryKind || form.doubtful; }

// Whether the file at path (if it can be read) holds records.
bool FileHoldsRecords(const std::string& path)
{
    const platform::UserFile file = platform::ReadUserFile(path);
    return file.ok() && !file.bytes.empty() && HoldsRecords(GetHexFileForm(file.bytes));
}

bool IsTextType(int type)
{
    return type == ftIntelHex8 || type == ftIntelHex16 || type == ftObject || type == ftMotorola;
}

void AppendWordsLowFirst(std::string& out, std::span<const uint16_t> words, uint32_t address)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * words.size());
    for (uint16_t w : words) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    WriteIntelHexRecords(out, bytes, uint16_t(address));
}

void AppendLowBytes(std::string& out, std::span<const uint16_t> words, uint32_t address)
{
    std::vector<uint8_t> bytes(words.begin(), words.end());  // keeps the low bytes
    WriteIntelHexRecords(out, bytes, uint16_t(address));
}

}  // namespace

std::string LeftOutText(const std::string& file, size_t count, const TDevice& device)
{
    const bool words = device.BlankValue != 0xFF;
    return Say(words ? kWordsOutsideTheDevice : kBytesOutsideTheDevice, count, {file, device.Name});
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileNameHasDot(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.find('.', nameStart) != std::string::npos;
}

TFileCommands::TFileCommands(const TDevice& device, TBufferSet& buffers, platform::MessageService& messages,
                             TFileCommandHost& host, const TFileOptions& options, TRecentFiles& recent)
    : device_(device), buffers_(buffers), messages_(messages), host_(host), options_(options), recent_(recent)
{
}

bool TFileCommands::IsByteWide() const { return device_.BlankValue == 0xFF; }

HexFileForm TFileCommands::ScanFile(std::string_view file, const std::string& fileName, int& type)
{
    // One scan gives the kind, the Intel HEX width, the kinds of records and
    // the reading the records are read in.
    const HexFileForm form = GetHexFileForm(file);
    lastForm_ = form;
    // Types 0 and 7 go by the file's kind; the others but binary and EEPROM
    // read it as records.  An EEPROM image is read as records when it is
    // text with records, and as its bytes otherwise: its header may be any
    // text (printable, or bytes that may be erased memory), so the refusals
    // below are not for it, but where it would load nothing.
    const bool detected = type == ftDetect || type == ftAnyFile;
    // Detected, a text without records would be taken as its characters (a
    // note, a source, bytes written out without their record marks); read as
    // records, it would load a blank image: either way it is refused with the
    // way to take its bytes all the same.
    // So is one given as an EEPROM image that ends within its header.
    const bool nothingPastHeader = type == ftEeprom && file.size() <= kEepromHeaderBytes;
    if ((detected || IsTextType(type) || nothingPastHeader) && form.textWithoutRecords)
        throw std::runtime_error(Say(options_.ErrorsNameTheFile ? kTextWithoutRecordsRun : kTextWithoutRecordsWindow,
                                     {QuotedFileName(fileName)}));
    // Records that make no whole text image in a file that may be a binary
    // image as well: whichever way the detection took it, the other may have
    // been meant, so it names both.
    if (detected && form.doubtful) {
        const bool intel = form.intelLine > 0 && (form.motorolaLine == 0 || form.intelLine < form.motorolaLine);
        const char* records = options_.ErrorsNameTheFile ? (intel ? "-ft1" : "-ft5")
                                                         : (intel ? "IHX8 files" : "Motorola S files");
        throw std::runtime_error(Say(options_.ErrorsNameTheFile ? kRecordsMayBeBinaryRun : kRecordsMayBeBinaryWindow,
                                     {QuotedFileName(fileName), std::to_string(intel ? form.intelLine : form.motorolaLine),
                                      records}));
    }
    type = DetectedType(form.kind, type);
    // Records of both kinds: whichever were read, the others would be lost.
    if (IsTextType(type) && form.intelLine > 0 && form.motorolaLine > 0)
        throw std::runtime_error(Say(kRecordKindsMixed, {QuotedFileName(fileName), std::to_string(form.intelLine),
                                                         std::to_string(form.motorolaLine)}));
    return form;
}

int TFileCommands::ResolveType(std::string_view file, const std::string& fileName, int type)
{
    const HexFileForm form = ScanFile(file, fileName, type);
    if (type == ftIntelHex8 || type == ftIntelHex16 || type == ftObject)
        return form.intelHex16 ? ftIntelHex16 : ftIntelHex8;
    return type;
}

std::string TFileCommands::ReadImageFile(const std::string& fileName)
{
    std::string file = ReadFileBytes(fileName);
    // An empty file is no image of any format (read as binary it would be a
    // blank buffer, silently).
    if (file.empty())
        throw std::runtime_error(Say(kCannotOpenFile, {QuotedFileName(fileName), Say(kFileIsEmpty)}));
    errorsName_ = options_.ErrorsNameTheFile ? QuotedFileName(fileName) : std::string();
    return file;
}

bool TFileCommands::OpenFile(const std::string& fileName, int type)
{
    bool opened = false;
    bool idFound = false;
    bool configFound = false;
    bool charactersOfRecords = false;   // a file of records taken as its bytes
    lastLoadKept_ = 0;
    lastLoadOutside_ = 0;
    lastLoadStoppedAt_ = 0;
    try {
        std::string file = ReadImageFile(fileName);
        // A file refused as a whole leaves the buffer set as it was.
        const int resolved = ResolveType(file, fileName, type);
        buffers_.FillActive(device_);
        switch (resolved) {
        case ftIntelHex8:
        case ftIntelHex16:
        case ftMotorola:
            if (IsByteWide()) {
                lastLoadKept_ = LoadByteWide(file, resolved);
                idFound = configFound = true;
            } else {
                lastLoadKept_ = LoadWordWide(file, resolved, idFound, configFound);
            }
            break;
        case ftBinary:
            lastLoadKept_ = LoadBinary(file);
            idFound = configFound = true;
            charactersOfRecords = HoldsRecords(lastForm_);
            break;
        case ftEeprom:
            lastLoadKept_ = LoadEeprom(file);
            idFound = configFound = true;
            charactersOfRecords = HoldsRecords(lastForm_);
            break;
        default:
            break;
        }
        TBufferRegions active = buffers_.Active();
        for (auto region : {active.Code, active.Data})
            for (uint16_t& w : region)
                w &= device_.BlankValue;
        host_.ShowConfig();
        if (host_.MainWindowVisible()) {
            host_.CreateConfig();
            host_.ShowConfig();
        }
        host_.ShowCodeBuffer();
        buffers_.MarkUnchanged(buffers_.ActiveBuffer);
        opened = true;
    } catch (const std::exception& e) {
        ShowFileError(messages_, e.what());
    }
    if (opened) {
        // A save over the file would lose what did not fit: the set keeps
        // where it came from until then.
        leftOut_[size_t(buffers_.ActiveBuffer)] = {
            LeftOut{FileIdentity(fileName), lastLoadOutside_, lastLoadStoppedAt_, false, charactersOfRecords},
            LeftOut{}};
        if (lastLoadOutside_ > 0 && options_.WarnLeftOut)
            ShowFileWarning(messages_, LeftOutText(QuotedFileName(fileName), lastLoadOutside_, device_));
    }
    if (!configFound && options_.ConfigCheck)
        ShowFileWarning(messages_, LangText(kTextNoConfig));
    if (!idFound && options_.IdCheck)
        ShowFileWarning(messages_, LangText(kTextNoId));
    if (std::string folder = FolderOf(fileName); !folder.empty())
        host_.StoreInitDir(folder);
    if (!opened)
        return false;
    host_.UpdateForm(fileName);
    buffers_.BufferFileName[buffers_.ActiveBuffer] = fileName;
    return true;
}

FileImage TFileCommands::LoadText(std::string_view file, TextFormat format)
{
    FileImage image = LoadTextImage(file, format, lastForm_.reading, messages_, errorsName_);
    lastLoadStoppedAt_ = image.stoppedAt;
    // Records that overwrite each other with other values are read as
    // written (the last one holds); a run without the window says so.
    if (const FileImage::Contradictions& c = image.contradictions; c.cells > 0 && !errorsName_.empty()) {
        char address[16];
        std::snprintf(address, sizeof address, "%04X", unsigned(c.firstAddress));
        ShowFileInformation(messages_,
                            Say(kRecordsContradict, c.cells, {errorsName_, address, std::to_string(c.firstLine)}));
    }
    return image;
}

// Byte-wide devices: file byte a is code location a; the data EEPROM lies
// at DataAddress in Intel HEX files.  S-records carry the code only.
int TFileCommands::LoadByteWide(std::string_view file, int type)
{
    if (type == ftIntelHex16) {
        ShowFileInformation(messages_, LangText(kTextNotForEeprom));
        return 0;
    }
    TBufferRegions r = buffers_.Active();
    bool motorola = type == ftMotorola;
    FileImage image = LoadText(file, motorola ? TextFormat::Motorola : TextFormat::IntelHex8);
    std::span<uint16_t> code = First(r.Code, device_.CodeSize);
    CopyBytes(image, 0, code);
    int kept = image.CountIn(0, uint32_t(code.size()));
    if (!motorola && device_.DataSize != 0) {
        std::span<uint16_t> data = First(r.Data, device_.DataSize);
        CopyBytes(image, uint32_t(device_.DataAddress), data);
        kept += image.CountIn(uint32_t(device_.DataAddress), uint32_t(data.size()));
        host_.ShowDataBuffer();
    }
    lastLoadOutside_ = CellsLeftOut(image, kept);
    return kept;
}

// Word-wide devices: location w is file bytes 2w (low) and 2w + 1 (high),
// or word w of an INHX16 file.
int TFileCommands::LoadWordWide(std::string_view file, int type, bool& idFound, bool& configFound)
{
    TextFormat format = type == ftIntelHex16 ? TextFormat::IntelHex16
                      : type == ftMotorola   ? TextFormat::Motorola
                                             : TextFormat::IntelHex8;
    FileImage image = LoadText(file, format);
    const bool wordCells = format == TextFormat::IntelHex16;
    int keptAll = 0;
    // The word ranges the device takes, [first, end).
    std::vector<std::pair<uint32_t, uint32_t>> taken;
    auto take = [&](int32_t wordAddress, std::span<uint16_t> dest) {
        uint32_t a = uint32_t(std::max(wordAddress, 0));
        taken.emplace_back(a, a + uint32_t(dest.size()));
        int kept = wordCells ? ExtractWords(image, a, dest) : ExtractWordsFromBytes(image, 2 * a, dest);
        keptAll += kept;
        return kept > 0;
    };
    TBufferRegions r = buffers_.Active();
    std::span<uint16_t> code = First(r.Code, device_.CodeSize);
    size_t head = code.size() >= 4 ? code.size() - 4 : 0;
    take(0, code.first(head));
    bool tailFound = take(int32_t(head), code.subspan(head));
    if (device_.IdInCode && tailFound)
        idFound = true;
    if (!device_.IdInCode && take(device_.IdAddress, ConfigWordsAt(r.Config, device_.IdOffset, 4)))
        idFound = true;
    if (device_.ConfigWords != 0
        && take(device_.ConfigAddress, ConfigWordsAt(r.Config, device_.ConfigIndex, 1)))
        configFound = true;
    if (device_.DataSize != 0) {
        take(device_.DataAddress, First(r.Data, device_.DataSize));
        host_.ShowDataBuffer();
    }
    // What is left out is counted in words: a word the file gives one byte
    // of counts once.
    const uint32_t cellsPerWord = wordCells ? 1 : 2;
    size_t outside = size_t((image.beyond + cellsPerWord - 1) / cellsPerWord);
    for (uint32_t w = 0; w < FileImage::kCells / cellsPerWord; ++w) {
        if (image.CountIn(cellsPerWord * w, cellsPerWord) == 0) continue;
        if (std::none_of(taken.begin(), taken.end(), [w](const auto& r) { return w >= r.first && w < r.second; }))
            ++outside;
    }
    lastLoadOutside_ = outside;
    return keptAll;
}

int TFileCommands::LoadBinary(std::string_view file)
{
    TBufferRegions r = buffers_.Active();
    std::span<uint16_t> code = First(r.Code, device_.CodeSize);
    if (IsByteWide())
        return int(ReadBytesFrom(file, 0, code, lastLoadOutside_));
    bool swap = AskFileQuestion(messages_, LangText(kTextSwapBytes));
    // The file's bytes that a region reads (the regions do not overlap).
    size_t read = 0;
    auto readWords = [&](size_t offset, std::span<uint16_t> dest) {
        read += std::min(file.size(), offset + 2 * dest.size()) - std::min(file.size(), offset);
        return ReadBinaryWords(file, offset, dest, swap);
    };
    size_t kept = readWords(0, code);
    if (device_.ConfigWords > 0) {
        size_t offset = std::max(kBinaryConfigOffset, 2 * code.size());
        kept += readWords(offset, First(r.Config, device_.ConfigWords));
    }
    if (device_.DataSize > 0) {
        kept += readWords(kBinaryDataOffset, First(r.Data, device_.DataSize));
        host_.ShowDataBuffer();
    }
    lastLoadOutside_ = (file.size() - read + 1) / 2;   // words; the regions start at even offsets
    return int(kept);
}

int TFileCommands::LoadEeprom(std::string_view file)
{
    const std::span<uint16_t> code = First(buffers_.Active().Code, device_.CodeSize);
    return int(ReadBytesFrom(file, kEepromHeaderBytes, code, lastLoadOutside_));
}

bool TFileCommands::OpenDataFile(const std::string& fileName, int type)
{
    lastLoadStoppedAt_ = 0;
    try {
        std::string file = ReadImageFile(fileName);
        ScanFile(file, fileName, type);
        // Word records have no place in the data memory: refused, the data
        // as they were.
        if (type == ftIntelHex16)
            throw std::runtime_error(LangText(kTextNotForEeprom));
        buffers_.FillActiveData(device_.BlankValue);
        std::span<uint16_t> data = First(buffers_.Active().Data, device_.DataSize);
        // The file's bytes that lie beyond the data region.
        size_t outside = 0;
        switch (type) {
        case ftIntelHex8:
        case ftObject:
        case ftMotorola: {
            const FileImage image = LoadText(file, type == ftMotorola ? TextFormat::Motorola : TextFormat::IntelHex8);
            CopyBytes(image, 0, data);
            outside = CellsLeftOut(image, image.CountIn(0, uint32_t(data.size())));
            break;
        }
        case ftBinary:
            ReadBytesFrom(file, 0, data, outside);
            break;
        case ftEeprom:
            ReadBytesFrom(file, kEepromHeaderBytes, data, outside);
            break;
        default:
            break;
        }
        host_.ShowDataBuffer();
        buffers_.MarkUnchanged(buffers_.ActiveBuffer, TBufferSet::rgData);
        // A save over the data file would lose what did not fit, as over an
        // image file.
        const bool bytes = type == ftBinary || type == ftEeprom;
        leftOut_[size_t(buffers_.ActiveBuffer)][1] = {FileIdentity(fileName), outside, lastLoadStoppedAt_, true,
                                                      bytes && HoldsRecords(lastForm_)};
        if (outside > 0 && options_.WarnLeftOut)
            ShowFileWarning(messages_, Say(kBytesOutsideTheDataMemory, outside, {QuotedFileName(fileName), device_.Name}));
        return true;
    } catch (const std::exception& e) {
        ShowFileError(messages_, LangText(kTextBrennikError) + e.what());
        return false;
    }
}

std::string TFileCommands::IntelHexImage()
{
    TBufferRegions r = buffers_.Active();
    std::span<uint16_t> code = First(r.Code, device_.CodeSize);
    std::span<uint16_t> data = First(r.Data, device_.DataSize);
    std::string out;
    if (IsByteWide()) {
        AppendLowBytes(out, code, 0);
        if (!data.empty())
            AppendLowBytes(out, data, uint32_t(device_.DataAddress));
    } else {
        for (uint16_t& w : data)
            w &= 0xFF;
        host_.CreateConfig();
        AppendWordsLowFirst(out, code, 0);
        static constexpr int32_t kNoConfigFamilies[] = {dfI2C, dfFourWire, dfAvr, dfMicroWire, dfFlashMicro};
        if (std::find(std::begin(kNoConfigFamilies), std::end(kNoConfigFamilies), device_.Family)
            == std::end(kNoConfigFamilies)) {
            if (!device_.IdInCode)
                AppendWordsLowFirst(out, ConfigWordsAt(r.Config, device_.IdOffset, 4), 2 * uint32_t(device_.IdAddress));
            AppendWordsLowFirst(out, ConfigWordsAt(r.Config, device_.ConfigIndex, 1), 2 * uint32_t(device_.ConfigAddress));
        }
        if (!data.empty())
            AppendWordsLowFirst(out, data, 2 * uint32_t(device_.DataAddress));
    }
    WriteIntelHexEnd(out);
    return out;
}

// One byte per location on byte-wide devices; two, low byte first, on
// word-wide ones.
std::string TFileCommands::BinaryImage() const
{
    std::span<uint16_t> code = First(buffers_.Active().Code, device_.CodeSize);
    std::string out;
    out.reserve(2 * code.size());
    for (uint16_t w : code) {
        uint16_t v = w & device_.BlankValue;
        out.push_back(char(v & 0xFF));
        if (!IsByteWide())
            out.push_back(char(v >> 8));
    }
    return out;
}

bool TFileCommands::SaveFile(std::string& fileName, int type, bool hasDot)
{
    if (type != stIntelHex && type != stBinary)
        return false;
    if (!hasDot)
        fileName += type == stIntelHex ? ".hex" : ".bin";
    // The settings would be gone.
    if (IsSettingsFile(fileName)) {
        ShowFileError(messages_, LangText(kTextBrennikError) + Say(kSaveNamesSettingsFile, {QuotedFileName(fileName)}));
        return false;
    }
    // Over a file the set came from, what of it the set does not hold (data
    // that did not fit, the rest after where the reading stopped) would be
    // gone: only when the user says so.
    std::array<LeftOut, 2>& origins = leftOut_[size_t(buffers_.ActiveBuffer)];
    const TFileIdentity target = FileIdentity(fileName);
    std::array<bool, 2> over{};   // the save is over the origin
    for (size_t i = 0; i < origins.size(); ++i) {
        over[i] = SameFile(target, origins[i].File);
        if (over[i] && !MayLose(origins[i], fileName))
            return false;
    }
    // A file of records is not replaced by a binary image, nor by what the
    // set took of its characters as bytes, unless the user says so.
    const bool characters = (over[0] && origins[0].CharactersOfRecords) || (over[1] && origins[1].CharactersOfRecords);
    if ((type == stBinary && FileHoldsRecords(fileName)) || characters) {
        const Phrase& question = type == stBinary ? kSaveBinaryOverRecords : kSaveCharactersOverRecords;
        if (!AskFileQuestionDefaultNo(messages_, Say(question, {QuotedFileName(fileName)})))
            return false;
    }
    try {
        WriteFileBytes(fileName, type == stIntelHex ? IntelHexImage() : BinaryImage());
        // A binary file holds the code alone: changes elsewhere stay unsaved.
        buffers_.MarkUnchanged(buffers_.ActiveBuffer, type == stIntelHex ? TBufferSet::rgAll : TBufferSet::rgCode);
        // The file now holds nothing more to lose.
        for (size_t i = 0; i < origins.size(); ++i)
            if (over[i]) origins[i] = {};
        return true;
    } catch (const std::exception& e) {
        ShowFileError(messages_, LangText(kTextBrennikError) + e.what());
        return false;
    }
}

bool TFileCommands::MayLose(const LeftOut& left, const std::string& fileName)
{
    const std::string named = QuotedFileName(fileName);
    if (left.StoppedAt > 0
        && !AskFileQuestionDefaultNo(messages_, Say(kSaveLosesUnreadRest, {named, std::to_string(left.StoppedAt)})))
        return false;
    const CountPhrase& outside = left.DataMemory ? kSaveLosesBytesOutsideTheDataMemory
                               : IsByteWide()    ? kSaveLosesBytesOutside
                                                 : kSaveLosesWordsOutside;
    return left.Count == 0 || AskFileQuestionDefaultNo(messages_, Say(outside, left.Count, {named, device_.Name}));
}

void TFileCommands::ForgetLeftOut() { leftOut_.fill({}); }

void TFileCommands::ForgetLeftOut(int set)
{
    if (set >= 0 && set < TBufferSet::kSets) leftOut_[size_t(set)] = {};
}

void TFileCommands::SaveRecentList()
{
    recent_.Save([this](const std::string& name, const std::string& value) { host_.WriteSetting(name, value); });
}

bool TFileCommands::OpenAndRemember(const std::string& fileName, int type)
{
    if (!OpenFile(fileName, type))
        return false;
    recent_.Add(fileName, type);
    SaveRecentList();
    return true;
}

bool TFileCommands::OpenRecent(int index)
{
    if (index < 0 || index >= int(recent_.Entries().size()))
        return false;
    TRecentFiles::Entry entry = recent_.Entries()[size_t(index)];
    if (!OpenFile(entry.Path, TRecentFiles::TypeOf(entry)))
        return false;
    recent_.MoveToTop(index);
    SaveRecentList();
    return true;
}

bool TFileCommands::SaveAs(std::string& fileName, int type)
{
    bool saved = SaveFile(fileName, type, FileNameHasDot(fileName));
    if (std::string folder = FolderOf(fileName); !folder.empty())
        host_.StoreInitDir(folder);
    return saved;
}

bool TFileCommands::DropOnCode(const std::vector<std::string>& paths, int codeType)
{
    return !paths.empty() && OpenAndRemember(paths.back(), codeType + 1);
}

bool TFileCommands::DropOnData(const std::vector<std::string>& paths, int dataType)
{
    return !paths.empty() && OpenDataFile(paths.back(), dataType + 1);
}

}  // namespace brennik
