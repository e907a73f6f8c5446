// Where a program finds its data files: beside its executable in a build
// tree, or <prefix>/share/<program>/ when it runs from <prefix>/bin.
#pragma once

#include <string>

namespace platform {

// `exeFolder` is the executable's folder (with or without the final "/");
// `probe` a file that marks the data folder.  The result ends with "/";
// when neither place holds the probe it is the executable's folder.
std::string DataFolder(const std::string& exeFolder, const std::string& program, const std::string& probe);

// Where a file that goes with the executable lies: `exeFolder` when it holds
// `name` (a build tree), else `exeFolder`/`installed` (its place relative to
// the executable under an installed prefix) when that holds it, else "".
// The result has no final "/".
std::string CompanionFolder(const std::string& exeFolder, const std::string& name, const std::string& installed);

// The folder of the running executable, without the final "/" ("" when the
// system does not tell).  Needs no application object.
std::string ExecutableFolder();

}  // namespace platform
