#pragma once

#include "Handles.h"

#include <string>
#include <string_view>

namespace bbodbc::datetimes {

// Dates and times travel to the server as texts: 'YYYY-MM-DD', 'HH:MM:SS' and
// 'YYYY-MM-DD HH:MM:SS[.fffffffff]' (the fraction without its closing zeros).
bool isDateTimeCType(SQLSMALLINT cType);

// The text of an application's date, time or timestamp structure; 22008 for a field out of range.
std::string textOf(SQLSMALLINT cType, const void* value);

// Writes a stored text into the application's structure of that C type: 22018 for a text that is
// not a date or time of that kind, 01S07 when a part of it is left out.
SQLRETURN put(Diagnostics& diag, std::string_view text, SQLSMALLINT cType, SQLPOINTER target, SQLLEN* indicator);

} // namespace bbodbc::datetimes
