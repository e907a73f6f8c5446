// Whether two paths name one file, however each spells it: a relative path,
// "." and "..", a symbolic link (also one to a file not made yet), another
// hard link of the file.
#pragma once

#include <string>

namespace brennik {

struct TFileIdentity {
    // Absolute, without "." and "..", its symbolic links followed as far as
    // they lead (also the last one, when it names nothing yet).
    std::string Path;
    // Device and inode of the file, while it exists.
    bool Exists = false;
    unsigned long long Device = 0, Inode = 0;
};

// The path's identity now (the current folder is that of a relative path).
TFileIdentity FileIdentity(const std::string& path);

// The same file: the same device and inode where both exist, or the same
// path with the links followed.
bool SameFile(const TFileIdentity& a, const TFileIdentity& b);

// Whether `path` names one of the program's settings files (SettingsFiles).
bool IsSettingsFile(const std::string& path);

}  // namespace brennik
