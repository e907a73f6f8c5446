// Where a program finds its data files: beside its executable in a build
// tree, or <prefix>/share/<program>/ when it runs from <prefix>/bin.
#pragma once

#include <string>

namespace platform {

// `exeFolder` is the executable's folder (with or without the final "/");
// `probe` a file that marks the data folder.  The result ends with "/";
// when neither place holds the probe it is the executable's folder.
std::string DataFolder(const std::string& exeFolder, const std::string& program, const std::string& probe);

}  // namespace platform
