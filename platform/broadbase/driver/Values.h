#pragma once

#include "Handles.h"

#include <cstring>

namespace bbodbc::values {

// Writes a fixed-size value into the application's buffer, and its size into the indicator.
template <typename T, typename V>
SQLRETURN putFixed(V value, SQLPOINTER target, SQLLEN* indicator)
{
    if (target != nullptr) {
        const T v = static_cast<T>(value);
        std::memcpy(target, &v, sizeof v);
    }
    if (indicator != nullptr)
        *indicator = sizeof(T);
    return SQL_SUCCESS;
}

// The C type that SQL_C_DEFAULT stands for with a column of that type.
SQLSMALLINT defaultCType(const broadbase::ColumnType& type);

// Hands the current row's value of column (numbered from 1) to an application's buffer in the C type
// asked for. piecewise (SQLGetData): long texts and binaries come in pieces, each call going on where
// the last stopped; *indicator then gives the length still to come before this call. Returns
// SQL_SUCCESS, SQL_SUCCESS_WITH_INFO (cut with 01004) or SQL_NO_DATA (nothing left of the value).
SQLRETURN getValue(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                   SQLLEN bufferLength, SQLLEN* indicator, bool piecewise);

// Passes the values of the bound parameters to the statement before it runs.
void bindParameters(Statement& stmt);

} // namespace bbodbc::values
