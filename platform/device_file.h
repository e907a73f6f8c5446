// What a port's device file is, asked of the file system when a port cannot
// be used: who may open it, and whether it is a device at all.  The port code
// reports what failed; these say why in terms the user can act on.
#pragma once

#include "platform/port_error.h"

#include <optional>
#include <string>
#include <sys/stat.h>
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
// in ttyClass/console/active, each with its number in ttyClass/NAME/dev,
// and the consoles the kernel's console list names (/proc/consoles, which
// can be read where /sys cannot, as in a chroot or a container: the tty's
// name first, its number last: "ttyS0 -W- (EC p a) 4:64").
bool isConsoleDevice(dev_t device, const std::string& ttyClass);
// The folder fileNature asks which ttys are the kernel's console:
// /sys/class/tty unless a test points it at a stand-in of its own (""
// restores it).
void setTtyClassFolder(const std::string& folder);
// The kernel's console list: /proc/consoles unless a test points it at a
// stand-in ("" restores it).
void setConsolesFile(const std::string& path);

// Whether the character device numbered device is a serial tty, by the
// tty drivers the kernel lists (/proc/tty/drivers: the types "serial" and
// "pty:slave"); where that list cannot be read, by the numbers of the usual
// serial drivers (ttyS, ttyUSB, ttyACM, the low-density serial ports) and
// of pseudo-terminals.  A pseudo-terminal's slave is one: whether it has
// modem lines is only seen once it is open.
bool isSerialTtyDevice(dev_t device);
// The kernel's list of tty drivers: /proc/tty/drivers unless a test points
// it at a stand-in ("" restores it).
void setTtyDriversFile(const std::string& path);

// The kind of port a device file is opened as.
enum class PortFileKind { Serial, Parallel };
// The kind of port the file at path is, by stat() alone (a link followed):
// Parallel for a ppdev device, Serial for a serial tty (isSerialTtyDevice:
// a pseudo-terminal's slave too, refused only once it is open); nothing for
// a file that is neither (missing, a regular file, a FIFO, a socket, a
// folder, a device of another kind, the console by its own number).
std::optional<PortFileKind> deviceFileKind(const std::string& path);
// Whether the file at path may be opened as a port of kind, judged by
// stat() alone, before any open: a file that is not there, a console, and
// anything but a character device of the kind (a serial tty for Serial, a
// ppdev device for Parallel) are refused with why; nothing of another kind
// is ever opened (a FIFO's open could block, a device's open may act).  On
// success judged holds what stat() found, for sameFile after the open.
PortError judgePortFile(const std::string& path, PortFileKind kind, struct stat& judged);
// Whether the open descriptor fd is the file judged (not one put in its
// place between the judging and the open).
bool sameFile(int fd, const struct stat& judged);
// Closes a port's descriptor, its lock (flock) let go first: a child forked
// meanwhile holds a copy of the descriptor until its exec closes it, and
// with it the lock, which would leave the port busy for the next open.
void closeLockedPort(int fd);

}  // namespace platform
