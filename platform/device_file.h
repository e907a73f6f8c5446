// What a port's device file is, asked of the file system when a port cannot
// be used: who may open it, and whether it is a device at all.  The port code
// reports what failed; these say why in terms the user can act on.
#pragma once

#include <string>

namespace platform {

// The device file's group and whether its group may read and write it.
struct DeviceFileAccess {
    bool known = false;        // the file could be looked at
    std::string owner;         // user name (or number) of its owner
    std::string group;         // group name (or number)
    bool groupReadWrite = false;   // its group, other than root's, may read and write it
    unsigned mode = 0;         // permission bits (0660)
};
DeviceFileAccess deviceFileAccess(const std::string& path);

// What a path names, for the kinds of file no port can be.
enum class FileNature {
    Missing,        // nothing there (or it cannot be looked at)
    Device,         // a character or block device other than the terminal
    Terminal,       // /dev/tty: the calling process's own terminal
    Folder,
    Socket,
    Fifo,
    Regular,
    LinkLoop,       // symbolic links that lead to each other
    ThroughFile,    // a path that goes on through a file that is no folder
};
FileNature fileNature(const std::string& path);

}  // namespace platform
