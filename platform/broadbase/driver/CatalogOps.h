#pragma once

#include "Handles.h"

#include <optional>
#include <string>
#include <string_view>

namespace bbodbc::catalog {

// The catalogue functions. Each leaves its answer as the statement's open cursor, with the result
// columns that ODBC names. Arguments left out (null pointers) match everything; the others are
// search patterns: % any characters, _ one character, \ makes the next one plain. Names match without
// regard to case. The server has no catalogs.
using Argument = std::optional<std::string>;

void tables(Statement& stmt, const Argument& catalog, const Argument& schema, const Argument& table,
            const Argument& tableTypes);
void columns(Statement& stmt, const Argument& catalog, const Argument& schema, const Argument& table,
             const Argument& column);
void typeInfo(Statement& stmt, SQLSMALLINT dataType);

// Whether name matches a search pattern.
bool matches(std::string_view pattern, std::string_view name);

} // namespace bbodbc::catalog
