#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace broadbase::admin {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// Replaces (or adds) one section of an INI file of the driver manager, keeping every other section
// as it was. The file is written anew and then renamed into place, so that a reader never sees half of it.
void writeIniSection(const std::filesystem::path& file, const std::string& section, const IniEntries& entries);

// This computer's name, and the data source name the server of this computer has by default.
std::string computerName();
std::string automaticDataSourceName();

// The driver's entry in odbcinst.ini is called so.
inline constexpr const char* DriverName = "Broadbase";

} // namespace broadbase::admin
