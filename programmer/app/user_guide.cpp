#include "programmer/app/user_guide.h"

#include "platform/data_folder.h"

namespace brennik {

std::string GuideFile(const std::string& brennikFolder)
{
    return platform::DataFolder(brennikFolder, "brennik", kGuideFileName) + kGuideFileName;
}

}  // namespace brennik
