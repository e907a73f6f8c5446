// What a port's device file is, asked of the file system when a port cannot
// be used: who may open it, and whether it is a device at all.  The port code
// reports what failed; these say why in terms the user can act on.
#pragma once

#include <string>
#include <sys/types.h>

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
    DanglingLink,   // a symbolic link to nothing (an adapter's link left behind)
    Device,         // a character or block device none of the kinds below
    Terminal,       // /dev/tty: the calling process's own terminal
    Console,        // a console (see isConsoleDevice)
    PseudoTerminal, // a pseudo-terminal's slave side, or /dev/ptmx
    ParallelPort,   // a parallel port of the ppdev driver
    Folder,
    Socket,
    Fifo,
    Regular,
    LinkLoop,       // symbolic links that lead to each other
    ThroughFile,    // a path that goes on through a file that is no folder
};
FileNature fileNature(const std::string& path);
// The kind of the character device numbered device, by its number (and for
// a console ttyClass, as isConsoleDevice): Terminal, Console,
// PseudoTerminal, ParallelPort or Device.
FileNature characterDeviceNature(dev_t device, const std::string& ttyClass);

// Whether the character device numbered device is a console, which no
// programmer may be driven through (a break there reaches the kernel's
// console handling): /dev/console, a virtual console (/dev/tty0 ..
// /dev/tty63), or a tty the kernel writes its console to: the names listed
// in ttyClass/console/active, each with its number in ttyClass/NAME/dev.
bool isConsoleDevice(dev_t device, const std::string& ttyClass);
// The folder fileNature asks which ttys are the kernel's console:
// /sys/class/tty unless a test points it at a stand-in of its own (""
// restores it).
void setTtyClassFolder(const std::string& folder);

}  // namespace platform
