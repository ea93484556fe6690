#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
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

// How a new file takes the place of the old one: rename(2) or a stand-in with its interface
// (0, or -1 with errno set).
using ReplaceFile = std::function<int(const char* from, const char* to)>;

// Writes the sections into their files, all or none. Every section is checked, every file that is
// there read (one that cannot be read is an error, as its other entries would be lost), and every new
// file text written beside its file and flushed to the disk before the first file is replaced, each
// by a rename, so that a reader never sees half of one. When a file cannot be replaced, the files
// replaced before it are put back as they were; the folder is flushed after each rename. A file made
// anew is its owner's alone (0600, its folder 0700); a file that exists keeps its mode; a file that
// is a symbolic link stays one, and the file it leads to is replaced. The reading, the change and
// the replacement are made under a lock on each file's folder (flock), so that two programs writing
// one file at once keep both their sections. Throws ServerError.
void writeIniSections(const std::vector<IniSection>& sections, const ReplaceFile& replace = ::rename);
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
