// Entry points: diagnostics. They read the records of the last call and leave them in place.
#include "Text.h"

#include <cstring>

using namespace bbodbc;

namespace {

// Where a SQLSTATE is defined: the SQL standard, or ODBC's own classes.
const char* originOf(const std::string& sqlState, bool subclass)
{
    // The first two characters form the class; for example, "42S02" gives "42".
    const std::string cls = sqlState.substr(0, 2);
    // The IM and HY classes are ODBC's for both origins. The listed states count as ODBC only for
    // the subclass origin. So "42S02" has the class origin "ISO 9075" and the subclass origin
    // "ODBC 3.0", while "22008" is "ISO 9075" for both.
    const bool odbc = cls == "IM" || cls == "HY" || (subclass && (sqlState == "01S02" || sqlState == "01S07"
                                                                  || sqlState == "07009" || sqlState == "42S01"
                                                                  || sqlState == "42S02" || sqlState == "42S22"
                                                                  || sqlState == "21S01" || sqlState == "HYT00"));
    return odbc ? "ODBC 3.0" : "ISO 9075";
}

// diagnosticsOf maps the handle type and handle to their Diagnostics and fills in the mutex that
// guards them. An unknown handle gives SQL_INVALID_HANDLE. The body runs under that mutex, and any
// exception turns into a bare SQL_ERROR, so reading never adds to the records being read.
template <typename Body>
SQLRETURN readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, Body body)
{
    std::mutex* mutex = nullptr;
    Diagnostics* diag = diagnosticsOf(handleType, handle, mutex);
    if (diag == nullptr)
        return SQL_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(*mutex);
    try {
        return body(*diag);
    } catch (...) {
        return SQL_ERROR;
    }
}

// Puts a text of a diagnostic; a cut text gives SQL_SUCCESS_WITH_INFO without a record of its own.
template <typename L>
SQLRETURN putText(const std::string& value, SQLPOINTER buffer, SQLLEN bufferLength, L* length, bool wide, bool inBytes)
{
    // A scratch Diagnostics takes any truncation record, so the records of the last call stay as
    // they were. Only whether the scratch object gained a record is used.
    Diagnostics scratch;
    if (wide)
        text::putWide(scratch, value, buffer, bufferLength, length, inBytes);
    else
        text::putAnsi(scratch, value, buffer, bufferLength, length);
    return scratch.records.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

SQLRETURN diagRecord(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number, SQLPOINTER sqlState,
                     SQLINTEGER* nativeError, SQLPOINTER message, SQLSMALLINT bufferLength, SQLSMALLINT* length,
                     bool wide)
{
    return readDiagnostics(handleType, handle, [&](Diagnostics& diag) -> SQLRETURN {
        // A record number below 1 or a negative buffer length is an error with no record added.
        if (number < 1 || bufferLength < 0)
            return SQL_ERROR;
        // A number past the last record gives SQL_NO_DATA; for example, with two records, number 3
        // does.
        if (static_cast<std::size_t>(number) > diag.records.size())
            return SQL_NO_DATA;
        const DiagRecord& r = diag.records[static_cast<std::size_t>(number - 1)];
        if (sqlState != nullptr) {
            if (wide) {
                // The wide state is written as five characters, padded with spaces if the stored
                // state is shorter, plus a NUL at index 5. The buffer must therefore hold six
                // SQLWCHARs.
                auto* out = static_cast<SQLWCHAR*>(sqlState);
                for (std::size_t i = 0; i < 5; ++i)
                    out[i] = static_cast<SQLWCHAR>(i < r.sqlState.size() ? r.sqlState[i] : ' ');
                out[5] = 0;
            } else {
                // The six bytes are zeroed first, so a state shorter than five characters still
                // ends in a NUL.
                std::memset(sqlState, 0, 6);
                std::memcpy(sqlState, r.sqlState.data(), std::min<std::size_t>(5, r.sqlState.size()));
            }
        }
        if (nativeError != nullptr)
            *nativeError = r.nativeError;
        // The message length counts characters (inBytes is false), whereas every text field in
        // diagField counts bytes.
        return putText(r.message, message, bufferLength, length, wide, false);
    });
}

SQLRETURN diagField(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT identifier,
                    SQLPOINTER info, SQLSMALLINT bufferLength, SQLSMALLINT* length, bool wide)
{
    return readDiagnostics(handleType, handle, [&](Diagnostics& diag) -> SQLRETURN {
        // put copies a fixed-size value with memcpy and reports its size as the length.
        // bufferLength is not consulted for numbers.
        auto put = [&](auto value) {
            if (info != nullptr)
                std::memcpy(info, &value, sizeof value);
            if (length != nullptr)
                *length = sizeof value;
            return SQL_SUCCESS;
        };
        // Header fields come first and ignore number, so they answer even when there are no
        // records.
        switch (identifier) {
        case SQL_DIAG_NUMBER: return put(static_cast<SQLINTEGER>(diag.records.size()));
        case SQL_DIAG_RETURNCODE: return put(static_cast<SQLRETURN>(diag.returnCode));
        case SQL_DIAG_ROW_COUNT:
        case SQL_DIAG_CURSOR_ROW_COUNT: return put(static_cast<SQLLEN>(diag.rowCount));
        // The function code is always reported as unknown, and the function name as an empty text.
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE: return put(static_cast<SQLINTEGER>(SQL_DIAG_UNKNOWN_STATEMENT));
        case SQL_DIAG_DYNAMIC_FUNCTION: return putText("", info, bufferLength, length, wide, true);
        default: break;
        }
        // Record fields need a valid record number: below 1 is SQL_ERROR, and past the end is
        // SQL_NO_DATA.
        if (number < 1)
            return SQL_ERROR;
        if (static_cast<std::size_t>(number) > diag.records.size())
            return SQL_NO_DATA;
        const DiagRecord& r = diag.records[static_cast<std::size_t>(number - 1)];
        switch (identifier) {
        case SQL_DIAG_SQLSTATE: return putText(r.sqlState, info, bufferLength, length, wide, true);
        case SQL_DIAG_NATIVE: return put(static_cast<SQLINTEGER>(r.nativeError));
        case SQL_DIAG_MESSAGE_TEXT: return putText(r.message, info, bufferLength, length, wide, true);
        case SQL_DIAG_CLASS_ORIGIN: return putText(originOf(r.sqlState, false), info, bufferLength, length, wide, true);
        case SQL_DIAG_SUBCLASS_ORIGIN:
            return putText(originOf(r.sqlState, true), info, bufferLength, length, wide, true);
        case SQL_DIAG_CONNECTION_NAME:
        case SQL_DIAG_SERVER_NAME: return putText("", info, bufferLength, length, wide, true);
        case SQL_DIAG_ROW_NUMBER: return put(static_cast<SQLLEN>(SQL_ROW_NUMBER_UNKNOWN));
        case SQL_DIAG_COLUMN_NUMBER: return put(static_cast<SQLINTEGER>(SQL_COLUMN_NUMBER_UNKNOWN));
        // An identifier that is neither a header field nor a record field gives SQL_ERROR.
        default: return SQL_ERROR;
        }
    });
}

} // namespace

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number, SQLCHAR* sqlState,
                                SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                                SQLSMALLINT* length)
{
    return diagRecord(handleType, handle, number, sqlState, nativeError, message, bufferLength, length, false);
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number, SQLWCHAR* sqlState,
                                 SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* length)
{
    return diagRecord(handleType, handle, number, sqlState, nativeError, message, bufferLength, length, true);
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number,
                                  SQLSMALLINT identifier, SQLPOINTER info, SQLSMALLINT bufferLength,
                                  SQLSMALLINT* length)
{
    return diagField(handleType, handle, number, identifier, info, bufferLength, length, false);
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number,
                                   SQLSMALLINT identifier, SQLPOINTER info, SQLSMALLINT bufferLength,
                                   SQLSMALLINT* length)
{
    return diagField(handleType, handle, number, identifier, info, bufferLength, length, true);
}
