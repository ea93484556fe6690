#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace broadbase::admin {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// One section of an INI file of the driver manager, to be replaced (or added) with every other
// section kept as it was.
struct IniSection {
    std::filesystem::path file;
    std::string section;
    IniEntries entries;
};

// Writes the sections into their files, all or none: every section is checked and every new file
// text written beside its file before the first file is replaced, each by a rename, so that a
// reader never sees half of one. A file made anew is its owner's alone (0600, its folder 0700); a
// file that exists keeps its mode. Throws ServerError.
void writeIniSections(const std::vector<IniSection>& sections);
void writeIniSection(const std::filesystem::path& file, const std::string& section, const IniEntries& entries);

// unixODBC opens no data source whose name is longer than this (in bytes): its SQL_MAX_DSN_LENGTH.
inline constexpr std::size_t MaxDataSourceNameLength = 32;

// Throws ServerError when unixODBC could not open a data source of this name.
void checkDataSourceName(const std::string& name);

// This computer's name, and the data source name the server of this computer has by default.
std::string computerName();
std::string automaticDataSourceName();

// The driver's entry in odbcinst.ini is called so.
inline constexpr const char* DriverName = "Broadbase";

} // namespace broadbase::admin
