#pragma once

#include "Handles.h"

#include <string>
#include <variant>

namespace bbodbc::info {

// The answer to SQLGetInfo: a text, a 16-bit or a 32-bit number.
using InfoValue = std::variant<std::string, SQLUSMALLINT, SQLUINTEGER>;

InfoValue value(const Connection& connection, SQLUSMALLINT infoType);

// Whether the driver implements the function of that SQL_API_ number.
bool supports(SQLUSMALLINT function);

// The driver's own version, as it reports it.
inline constexpr const char* DriverVersion = "01.02.0000";

} // namespace bbodbc::info
