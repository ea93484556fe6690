#pragma once

#include <string_view>

namespace broadbase {

// Names of the server (schemas, tables, users, data sources, computers) compare without regard to
// the case of their ASCII letters.
// The upper case of an ASCII letter; any other character stays as it is.
inline char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b);

} // namespace broadbase
