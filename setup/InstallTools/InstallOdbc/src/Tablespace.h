#pragma once

#include <sql.h>

#include <cstdint>
#include <optional>
#include <string>

namespace installodbc {

// What the server's dictionary says of one tablespace, in whole megabytes (32 blocks each, the rest
// dropped), and the folder of the data file it listed last.
struct TablespaceSize {
    std::int64_t totalMegabytes = 0;
    std::int64_t freeMegabytes = 0;
    std::string folder;
};

// Reads the tablespace's data files from dba_data_files, the name passed as a bound value. Nothing
// when the query fails, a row cannot be read whole (a cut file name, a missing value) or the
// tablespace has less than one megabyte in all.
std::optional<TablespaceSize> readTablespaceSize(SQLHDBC connection, const std::string& tablespace);

// The path of a new data file: the folder, the tablespace name as given, VYX, the number, ".BBD".
// Nothing when it would not fit the path limit.
std::optional<std::string> dataFilePath(const std::string& folder, const std::string& tablespace, int number);

// Adds a data file of the given size to the tablespace. Sends nothing, and fails, when the name is
// not a plain identifier, the path is empty, the size negative or the statement too long.
bool addDataFile(SQLHDBC connection, const std::string& tablespace, const std::string& path, std::int64_t megabytes);

} // namespace installodbc
