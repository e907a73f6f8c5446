// Where the user guide lies: beside the brennik program in a build tree,
// <prefix>/share/brennik/ once installed.  Help opens it, About links to it
// and the usage text names it.
#pragma once

#include <string>

namespace brennik {

inline constexpr const char* kGuideFileName = "brennik-guide.html";

// The guide's path for the brennik program in `brennikFolder` (with or
// without the final "/"); the folder itself when neither place holds it.
std::string GuideFile(const std::string& brennikFolder);

}  // namespace brennik
