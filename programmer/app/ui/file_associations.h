// Opening image files with the programmer from the desktop.
//
// The association store is a registry-like key ("BrennikClasses" in the
// settings folder): one section per class key, the key's default value under
// "Default" and values of sub-keys under their path joined with "|" (for
// example "Shell|Open with Brennik|Command|Default").  Beside it, switching
// associations on writes what the Linux desktop reads: one desktop entry per
// file type and a shared-mime-info package with our own MIME types, both
// under the user's data folder, and refreshes a database when its folder
// changed and its tool exists.  Switching off removes only what carries our
// mark.
#pragma once

#include "programmer/app/settings.h"

#include <string>
#include <vector>

namespace brennik {

struct FileAssociation {
    const char* extension;  // ".hex"
    const char* typeName;   // "brennik.hex.ext"
    int typeDigit;          // the -ft value
};

// The nine extensions in registration order, and the five type names in
// removal order.
const std::vector<FileAssociation>& FileAssociations();
const std::vector<std::string>& AssociationTypeNames();

inline constexpr const char* kAssociationDescription = "Brennik Filetype";
inline constexpr const char* kAssociationVerb = "Open with Brennik";

// The store operations.
void RegisterFileType(const std::string& extension, const std::string& typeName, const std::string& description,
                      const std::string& iconFile, const std::string& command, const std::string& verb);
void UnregisterFileType(const std::string& keyName);

// The command written for a type: the program quoted, then -ftN and the
// quoted file argument "-l%1".
std::string AssociationCommand(const std::string& program, int typeDigit);

// Desktop side.
std::string MimeTypeFor(const std::string& typeName);  // "application/x-brennik-hex"
std::string DesktopEntryName(const std::string& typeName);  // "brennik-hex.desktop"
// One argument of a desktop entry's Exec line, quoted where needed (the
// value is the Exec key's value before the string escapes of the file).
std::string DesktopExecArgument(const std::string& arg);
std::string DesktopEntryText(const std::string& program, const std::string& typeName);
std::string MimePackageText();

struct AssociationPlaces {
    std::string program;   // the program's own executable
    std::string dataHome;  // the user's data folder (XDG_DATA_HOME)
};
// XDG_DATA_HOME when set and absolute, else ~/.local/share.
std::string UserDataHome();

// Applies the option: on registers everything, off removes what is ours.
// Failures are silent and leave things as they are.
void ApplyFileAssociations(bool enabled, const AssociationPlaces& places);

}  // namespace brennik
