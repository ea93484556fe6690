/*
 * Maps each Failure to the SQL state and native error number a client reports, and builds a
 * ServerError's message. Several failures share one SQL state, such as Syntax, NotSupported and
 * AccessDenied. Each failure still has a native number of its own, so a client can tell them
 * apart.
 */
#include "broadbase/ServerError.h"

namespace broadbase {

const char* sqlStateOf(Failure failure) noexcept
{
    switch (failure) {
    case Failure::LogonRefused: return "28000";
    case Failure::ServerNotFound: return "08001";
    case Failure::Syntax:
    case Failure::NotSupported:
    case Failure::AccessDenied: return "42000";
    case Failure::TableNotFound:
    case Failure::ScriptNotFound: return "42S02";
    case Failure::TableExists: return "42S01";
    case Failure::ColumnNotFound: return "42S22";
    case Failure::SchemaNotFound: return "3F000";
    case Failure::ValueTooLong: return "22001";
    case Failure::OutOfRange: return "22003";
    case Failure::NotANumber:
    case Failure::NotAText: return "22018";
    case Failure::NotADateTime: return "22007";
    case Failure::DateTimeOverflow: return "22008";
    case Failure::ColumnCountMismatch: return "21S01";
    case Failure::Constraint: return "23000";
    case Failure::Busy: return "HYT00";
    case Failure::Serialization: return "40001";
    case Failure::TransactionState: return "25000";
    case Failure::CursorOpen: return "24000";
    case Failure::TablespaceNotFound:
    case Failure::DataFileExists:
    case Failure::DataFileNotCreated:
    case Failure::General: return "HY000";
    }
    // Reached only for a value outside the enumerators, which then reads as a general failure.
    return "HY000";
}

int nativeErrorOf(Failure failure) noexcept
{
    switch (failure) {
    case Failure::LogonRefused: return 1001;
    case Failure::ServerNotFound: return 1002;
    case Failure::Syntax: return 2001;
    case Failure::NotSupported: return 2002;
    case Failure::AccessDenied: return 2003;
    case Failure::TableNotFound: return 2004;
    case Failure::ScriptNotFound: return 2005;
    case Failure::TableExists: return 2006;
    case Failure::ColumnNotFound: return 2007;
    case Failure::SchemaNotFound: return 2008;
    case Failure::ValueTooLong: return 3001;
    case Failure::OutOfRange: return 3004;
    case Failure::NotANumber: return 3005;
    case Failure::NotAText: return 3008;
    case Failure::NotADateTime: return 3006;
    case Failure::DateTimeOverflow: return 3007;
    case Failure::ColumnCountMismatch: return 3002;
    case Failure::Constraint: return 3003;
    case Failure::TablespaceNotFound: return 4001;
    case Failure::DataFileExists: return 4002;
    case Failure::DataFileNotCreated: return 4003;
    case Failure::Busy: return 5001;
    case Failure::Serialization: return 5003;
    case Failure::TransactionState: return 5002;
    case Failure::CursorOpen: return 5004;
    case Failure::General: return 9000;
    }
    // As above, a value outside the enumerators gets the general failure's number.
    return 9000;
}

// Every message begins with MessagePrefix; Session::logon strips it by its size before wrapping a
// storage failure's text in a new error.
ServerError::ServerError(Failure failure, std::string_view text)
    : failure_(failure), message_(std::string(MessagePrefix).append(text))
{
}

} // namespace broadbase
