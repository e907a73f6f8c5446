// The user guide's tables of device numbers (-t) and programmer types (-g),
// printed from the catalogue and the programmer list.  The guide carries
// them between two marker comments; `devicedump --guide FILE` rewrites that
// part, and a test fails when the checked-in guide differs from the print.
#pragma once

#include <optional>
#include <string>

namespace brennik {

inline constexpr const char* kGuideTablesBegin = "<!-- device and programmer tables: devicedump --guide -->";
inline constexpr const char* kGuideTablesEnd = "<!-- end of the generated tables -->";

// The two HTML tables.
std::string GuideTables();
// The guide with the text between the markers replaced by GuideTables();
// nothing when a marker is missing or out of order.
std::optional<std::string> WithGuideTables(const std::string& guide);

}  // namespace brennik
