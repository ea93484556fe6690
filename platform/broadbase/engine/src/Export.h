#pragma once

#include "Database.h"

#include <filesystem>
#include <string>
#include <vector>

namespace broadbase::exporting {

// The server function GENERIC.EXPORT4INSTALLER(schema, folder, f1, ..., f14): writes the schema's
// definitions into folder/<schema> as the installation set carries them (MASTER.sql, tables.sql,
// views.sql, links.sql, sources.sql, scripts.sql; Windows-1252 text with CR LF line ends). The
// flags are 0 or 1:
//   1 tables, 2 views, 3 links, 4 sources, 5 scripts: write the objects of that kind (0: the file
//     is written without objects);
//   6 column constraints: NOT NULL, DEFAULT and the primary key in table definitions (0: columns
//     and types only);
//   7 replace: an earlier export of the schema in that folder is replaced (0: it is an error);
//   8 to 14: accepted and without effect.
// A relative folder lies in the server's folder. Returns the lines the function answers with.
std::vector<std::string> exportForInstaller(storage::Database& db, const std::filesystem::path& serverFolder,
                                            const std::vector<std::string>& arguments);

// The number of flags the function takes after the schema and the folder.
inline constexpr std::size_t FlagCount = 14;

} // namespace broadbase::exporting
