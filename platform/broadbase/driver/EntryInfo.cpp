// Entry points: what the driver and the server can do.
#include "Info.h"
#include "Text.h"

#include <cstring>

using namespace bbodbc;

namespace {

SQLRETURN getInfo(Connection& c, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                  bool wide)
{
    // info::value gives a text, a 16-bit number or a 32-bit number. Wide texts pass true, so their
    // lengths count bytes. Numbers are copied at their own size, whatever bufferLength says.
    const info::InfoValue v = info::value(c, type);
    if (const std::string* s = std::get_if<std::string>(&v)) {
        if (wide)
            text::putWide(c.diag, *s, value, bufferLength, length, true);
        else
            text::putAnsi(c.diag, *s, value, bufferLength, length);
    } else if (const SQLUSMALLINT* n16 = std::get_if<SQLUSMALLINT>(&v)) {
        if (value != nullptr)
            std::memcpy(value, n16, sizeof *n16);
        if (length != nullptr)
            *length = sizeof *n16;
    } else {
        // A value that is neither a text nor a 16-bit number is read here as SQLUINTEGER.
        const SQLUINTEGER n32 = std::get<SQLUINTEGER>(v);
        if (value != nullptr)
            std::memcpy(value, &n32, sizeof n32);
        if (length != nullptr)
            *length = sizeof n32;
    }
    return SQL_SUCCESS;
}

} // namespace

SQLRETURN SQL_API SQLGetInfo(SQLHDBC connectionHandle, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* length)
{
    return withConnection(connectionHandle,
                          [&](Connection& c) { return getInfo(c, type, value, bufferLength, length, false); });
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC connectionHandle, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                              SQLSMALLINT* length)
{
    return withConnection(connectionHandle,
                          [&](Connection& c) { return getInfo(c, type, value, bufferLength, length, true); });
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC connectionHandle, SQLUSMALLINT function, SQLUSMALLINT* supported)
{
    return withConnection(connectionHandle, [&](Connection&) {
        if (supported == nullptr)
            throw OdbcError("HY009", "Invalid use of null pointer");
        // This builds a bitmap of SQL_API_ODBC3_ALL_FUNCTIONS_SIZE 16-bit words: function f sets
        // bit f & 15 of word f >> 4. For example, f = 21 sets bit 5 of word 1. The words are
        // zeroed first so unsupported functions read as 0.
        if (function == SQL_API_ODBC3_ALL_FUNCTIONS) {
            std::memset(supported, 0, sizeof(SQLUSMALLINT) * SQL_API_ODBC3_ALL_FUNCTIONS_SIZE);
            for (SQLUSMALLINT f = 0; f < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++f) {
                if (info::supports(f))
                    supported[f >> 4] = static_cast<SQLUSMALLINT>(supported[f >> 4] | (1 << (f & 0x000F)));
            }
        } else if (function == SQL_API_ALL_FUNCTIONS) {
            // The older form is an array of 100 flags, one per function id from 0 to 99.
            for (SQLUSMALLINT f = 0; f < 100; ++f)
                supported[f] = info::supports(f) ? SQL_TRUE : SQL_FALSE;
        } else {
            *supported = info::supports(function) ? SQL_TRUE : SQL_FALSE;
        }
        return SQL_SUCCESS;
    });
}
