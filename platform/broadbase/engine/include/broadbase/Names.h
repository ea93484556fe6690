#pragma once

#include <string_view>

namespace broadbase {

// Names of the server (schemas, tables, users, data sources, computers) compare without regard to
// the case of their ASCII letters.
bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace broadbase
