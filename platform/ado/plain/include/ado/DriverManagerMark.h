#pragma once

// Plain C++ without Qt, so that code working on the driver manager directly (the setup library)
// follows the same rule as the data access layer.

#include <cstddef>
#include <string_view>

namespace ado {

// unixODBC puts its own mark before a driver's message when a logon fails ("[unixODBC][Broadbase]
// ..."), which would hide the start the driver gave its message. The manager's own messages
// ("[unixODBC][Driver Manager]...", or any text that does not go on with a driver's "[") keep
// the mark.
inline constexpr std::string_view DriverManagerMark = "[unixODBC]";

// How many characters at the start of the message are the driver manager's mark before a
// driver's message: the mark's length, or 0 when the message keeps it.
inline std::size_t driverManagerMarkLength(std::string_view message)
{
    if (!message.starts_with(DriverManagerMark))
        return 0;
    const std::string_view rest = message.substr(DriverManagerMark.size());
    if (!rest.starts_with('[') || rest.starts_with("[Driver Manager]"))
        return 0;
    return DriverManagerMark.size();
}

} // namespace ado
