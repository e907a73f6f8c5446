// The user guide's generated tables: the programmer types (-g) and device
// numbers (-t), printed from the programmer list and the catalogue, and the
// settings worth knowing with the defaults the program uses.  The guide
// carries each part between two marker comments; `devicedump --guide FILE`
// rewrites those parts, and a test fails when the checked-in guide differs
// from the print.
#pragma once

#include <optional>
#include <string>

namespace brennik {

inline constexpr const char* kGuideTablesBegin = "<!-- device and programmer tables: devicedump --guide -->";
inline constexpr const char* kGuideTablesEnd = "<!-- end of the generated tables -->";
inline constexpr const char* kGuideSettingsBegin = "<!-- settings table: devicedump --guide -->";
inline constexpr const char* kGuideSettingsEnd = "<!-- end of the generated settings table -->";

// The two HTML tables of programmer types and device numbers.
std::string GuideTables();
// The HTML table of settings with their defaults.
std::string GuideSettingsTable();
// The guide with the text between each pair of markers replaced by its
// print; nothing when a marker is missing or out of order.
std::optional<std::string> WithGuideTables(const std::string& guide);

}  // namespace brennik
