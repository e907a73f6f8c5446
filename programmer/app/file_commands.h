// The file commands: opening an image file into the active buffer set,
// opening a data file into its data region, saving it as Intel HEX or
// binary, and the recent-file list.  They decide which address range of a
// file lands in which region for each kind of device; the formats are
// image_formats.h.  The windows (dialogs, menus, views) sit on top and are
// reached through TFileCommandHost.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "programmer/app/file_identity.h"
#include "programmer/app/image_formats.h"
#include "programmer/app/recent_files.h"
#include "programmer/devices/buffer_set.h"

namespace platform {
class MessageService;
}

namespace brennik {
struct TDevice;

// File types as numbered in the open dialog (its filter index).
enum TFileType : int {
    ftDetect = 0,    // a recent entry whose type is no number: detected
    ftIntelHex8 = 1,
    ftIntelHex16 = 2,
    ftBinary = 3,
    ftObject = 4,
    ftMotorola = 5,
    ftEeprom = 6,
    ftAnyFile = 7,
};

// Save types as numbered in the save dialog.
enum TSaveType : int { stIntelHex = 1, stBinary = 2 };

// Layout of a word-wide binary image of a PIC (byte offsets).
inline constexpr size_t kBinaryConfigOffset = 0x4000;
inline constexpr size_t kBinaryDataOffset = 0x4200;
// Header of an EEPROM image, skipped when read.
inline constexpr size_t kEepromHeaderBytes = 152;

// What the file commands need of the main window.  Every hook does nothing
// unless the window overrides it.
class TFileCommandHost {
public:
    virtual ~TFileCommandHost() = default;
    virtual bool MainWindowVisible() { return false; }
    virtual void ShowConfig() {}      // panel from the active set's configuration word
    virtual void CreateConfig() {}    // configuration word and ID from the panel
    virtual void ShowCodeBuffer() {}
    virtual void ShowDataBuffer() {}
    virtual void UpdateForm(const std::string& fileName) {}
    // The folder of the last opened or saved file ("InitDir"; the initial
    // folder of both file dialogs).
    virtual void StoreInitDir(const std::string& folder) {}
    virtual void WriteSetting(const std::string& name, const std::string& value) {}
};

struct TFileOptions {
    bool ConfigCheck = false;  // warn when a file has no configuration word
    bool IdCheck = false;      // warn when a file has no ID words
    // A run without the window: "Error in file!" and "Checksum error!" name
    // the file (quoted) and the record's line (and why a record is refused),
    // and records that give a location two values are noted.
    bool ErrorsNameTheFile = false;
    // The window: a load that leaves data out of the device says so in a
    // warning (a run fails with the same text instead).
    bool WarnLeftOut = false;
};

// What a load left out of the device, counted in its locations (bytes of a
// byte-wide device, words of a word-wide one); `file` as the messages give
// it.
std::string LeftOutText(const std::string& file, size_t count, const TDevice& device);

// The folder part of a path with its trailing '/' ("" when there is none).
std::string FolderOf(const std::string& path);
// True when the file name (not the folders) has a '.'.
bool FileNameHasDot(const std::string& path);

class TFileCommands {
public:
    TFileCommands(const TDevice& device, TBufferSet& buffers, platform::MessageService& messages,
                  TFileCommandHost& host, const TFileOptions& options, TRecentFiles& recent);

    // Loads the file into the active buffer set.  False when the file could
    // not be read (the error was shown; the buffer set, caption, file name
    // and recent list are as before).
    // An empty file is refused as such (nothing is loaded).
    bool OpenFile(const std::string& fileName, int type);
    // The locations (code, ID, configuration and data) the last OpenFile
    // gave a value from the file: 0 when the file was read but nothing in it
    // fits the device (no data in its ranges, or a word-wide file on a
    // byte-wide device).
    int LastLoadKept() const { return lastLoadKept_; }
    // What of the file OpenFile last read lies outside the device (in no
    // region the format places into its memory) and was left out, counted
    // in the device's locations: bytes of a byte-wide device, words of a
    // word-wide one (a word the file gives one byte of counts once; a byte
    // of an EEPROM image is a location).
    size_t LastLoadOutside() const { return lastLoadOutside_; }
    // Loads the file into the data region of the active buffer set, from
    // file address 0.
    bool OpenDataFile(const std::string& fileName, int type);
    // Saves the active buffer set; fileName gets ".hex" or ".bin" when
    // hasDot is false.  False when nothing was written: it could not be, it
    // names a settings file (refused), or it is the file the set (or its
    // data memory) was loaded from, whose data outside the device (or the
    // data memory), or after the line where its reading stopped, the set
    // does not hold, and the question whether to lose it was answered No;
    // or it holds records that a binary image, or the characters the set
    // took of that very file as bytes, would replace, and the question
    // whether to replace them was answered No.
    bool SaveFile(std::string& fileName, int type, bool hasDot);
    // Forgets what the loads left out of their files, in every set or in
    // one: the sets no longer hold those files (a device selection blanked
    // them all, a read from the device replaced one).  A new load or a save
    // over the file forgets it too.
    void ForgetLeftOut();
    void ForgetLeftOut(int set);

    // The dialogs' confirmations and the other ways in.
    bool OpenAndRemember(const std::string& fileName, int type);  // Open, dropped on code view
    bool OpenRecent(int index);                                   // a recent-file entry
    bool SaveAs(std::string& fileName, int type);                  // Save File As
    bool DropOnCode(const std::vector<std::string>& paths, int codeType);
    bool DropOnData(const std::vector<std::string>& paths, int dataType);

private:
    bool IsByteWide() const;
    // The file's form, type set to the type it is read as (types 0, 7 and
    // 6 by its kind); throws when a file read as text holds records of both
    // kinds, and when types 0 and 7 meet a text without records.
    HexFileForm ScanFile(std::string_view file, const std::string& fileName, int& type);
    // The type a load reads the file as (Intel HEX types by its width).
    int ResolveType(std::string_view file, const std::string& fileName, int type);
    // Each returns the locations it gave a value from the file.
    int LoadByteWide(std::string_view file, int type);
    int LoadWordWide(std::string_view file, int type, bool& idFound, bool& configFound);
    int LoadBinary(std::string_view file);
    // The file's records as an image, the errors reported (in the reading
    // of the file's last scan).
    FileImage LoadText(std::string_view file, TextFormat format);
    int LoadEeprom(std::string_view file);
    std::string IntelHexImage();
    std::string BinaryImage() const;
    void SaveRecentList();
    // The whole file; throws naming it when it cannot be read or is empty.
    std::string ReadImageFile(const std::string& fileName);

    const TDevice& device_;
    TBufferSet& buffers_;
    platform::MessageService& messages_;
    TFileCommandHost& host_;
    const TFileOptions& options_;
    TRecentFiles& recent_;
    std::string errorsName_;   // the quoted file name the error texts give, or ""
    int lastLoadKept_ = 0;
    size_t lastLoadOutside_ = 0;
    int lastLoadStoppedAt_ = 0;   // FileImage::stoppedAt of the last text read, or 0
    HexFileForm lastForm_;        // of the file the last load scanned
    // What a save over a file a set came from would lose of it: the
    // locations that lay outside the device (or its data memory), and the
    // line its reading stopped at before the file's end (0: read whole).
    struct LeftOut {
        TFileIdentity File;
        size_t Count = 0;
        int StoppedAt = 0;
        bool DataMemory = false;   // a data file: Count is of bytes outside the data memory
        // A file of records whose characters the set took as bytes (chosen
        // as a binary or EEPROM image): a save over it asks first.
        bool CharactersOfRecords = false;
    };
    // Per set: the file of its last load, then the data file loaded since.
    std::array<std::array<LeftOut, 2>, TBufferSet::kSets> leftOut_{};
    // Asks what a save over fileName, the file `left` is of, would lose of
    // it (nothing when it would lose nothing); false when an answer was No.
    bool MayLose(const LeftOut& left, const std::string& fileName);
};

}  // namespace brennik
