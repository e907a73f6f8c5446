// Reading a file the user chose: an image, a program to simulate, a model
// file, an assembler or BASIC source, a card file.  Every reader of such
// files comes through ReadUserFile, so the same checks hold for all of them:
//
// - only a regular file is read.  A folder, a FIFO, a socket or a device
//   (/dev/zero, /dev/null, a serial port) is refused before anything is
//   read from it; nothing blocks and no device is opened;
// - a file larger than the limit is refused instead of being read until
//   memory runs out.
//
// The reason is the system's text for the error (errno), except for kinds of
// file the system has no error for, which say "Not a regular file".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The largest file any reader takes.  The largest valid file for the largest
// device is a 64 KiB image written as Intel HEX with one byte per record
// (about 1 MiB with CR LF line ends); sources and model files are far
// smaller.  16 MiB leaves room for comments and long lines.
inline constexpr std::size_t kMaxUserFileBytes = std::size_t(16) << 20;

// UserFile::error for a FIFO, socket or device (no errno says this).
inline constexpr int kNotRegularFile = -1;

struct UserFile {
    std::string bytes;   // the whole file when ok()
    int error = 0;       // errno of the failure, kNotRegularFile, or 0 when read
    std::string reason;  // the system's text for the failure ("Is a directory")
    bool ok() const { return error == 0; }
};

// The whole file at path, or why it was refused.
UserFile ReadUserFile(const std::string& path, std::size_t maxBytes = kMaxUserFileBytes);

// Writing a file the user named (an image saved over a good one, a file of a
// script's run).  The bytes go to a new file in the same folder, which is
// flushed to the disk and then renamed over the target, the folder flushed
// after it (see setSyncCall), so the target is
// either the old file, untouched, or the whole new one, never a cut one: a
// full disk, a size limit, a failing close or a signal that ends the process
// leave the old file as it was and no temporary file behind.  The new file
// keeps the old one's permissions, owner and group (root gives it any
// owner), its access control lists and its other extended attributes; a
// new name gets the usual permissions (0666 less the umask).  A file the
// user may not write is refused (EACCES), as a write to it would be,
// although the rename would replace it.  A symbolic link is followed: the
// file it names is replaced, or made when it does not exist yet; the link
// stays.
//
// Where a new file cannot take the old one's place as the same file, the
// target itself is written: a file with other names (hard links), a file
// whose owner or group the user cannot give (a member of the file's group
// saving it), a file with an extended attribute the user cannot give a new
// file (a security label), a file that is a mount point of its own (bound
// into a container: the rename fails with EBUSY), and, with
// InPlaceWrite::Allowed, a file in a folder where no new file can be made
// (a folder the user may not write).  Room for the new bytes is taken
// first, without changing the file's size (a kill that cannot be caught
// before the write leaves the old contents, no zeros after them), so a full
// disk or a size limit still leaves the file as it was, and a signal that
// would end the process waits until the file is whole, old or new, then
// ends it (only a kill that cannot be caught, or a crash, can cut such a
// file).  The result's bytes stay empty; error and reason say why the
// write failed.
//
// lastLook, when given, is the caller's last look at the file before it is
// replaced (a file another program may have written since the caller read
// it): it is called with the new bytes ready beside the file, right before
// they take its place (or, where the file itself is written, right before
// it is touched), so that as little time as the system allows passes
// between the look and the replacement.  A result other than 0 stops the
// save with that error, leaving the file as it was and nothing beside it.
enum class InPlaceWrite { Allowed, OnlyToKeepTheFile };
using LastLook = std::function<int()>;
UserFile WriteUserFile(const std::string& path, std::string_view bytes,
                       InPlaceWrite inPlace = InPlaceWrite::Allowed, const LastLook& lastLook = {});

// The call that flushes a file, or a folder, to the disk (fsync).  A save
// flushes its new file before the rename that puts it in the old one's
// place, and then the folder, which holds the name: only then does a power
// cut leave the new file, not the old one (or none).  A save whose folder
// cannot be flushed fails with the reason, although the file has taken its
// place; a file system that cannot flush a folder at all (EINVAL), and a
// folder the user may not read (no descriptor to flush it through), are
// passed over.  The system's call unless a test puts in its own (nullptr
// puts the system's back).
using SyncCall = int (*)(int fd);
void setSyncCall(SyncCall call);

// Whether the user may write an existing file: 0, or the reason (an errno).
// The system's answer unless a test puts in its own (nullptr puts the
// system's back): the system lets root write any file.
using WriteAccessCheck = int (*)(const std::string& path);
void setWriteAccessCheck(WriteAccessCheck check);

}  // namespace platform
