#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace broadbase {

// Every message the server gives begins with this text, so that a client (and the output scan of
// the command-line tool) can tell the server's answers from anything else it prints.
inline constexpr std::string_view MessagePrefix = "[Broadbase][ODBC Broadbase Driver][Broadbase Server]";

// The kinds of failure the server reports. Each kind has one SQLSTATE and one native error number,
// so that clients can react to a kind without parsing message texts.
enum class Failure {
    LogonRefused,       // 28000
    ServerNotFound,     // 08001
    Syntax,             // 42000
    NotSupported,       // 42000
    AccessDenied,       // 42000
    TableNotFound,      // 42S02
    ScriptNotFound,     // 42S02
    TableExists,        // 42S01
    ColumnNotFound,     // 42S22
    SchemaNotFound,     // 3F000
    ValueTooLong,       // 22001
    OutOfRange,         // 22003
    NotANumber,         // 22018
    NotAText,           // 22018
    NotADateTime,       // 22007
    DateTimeOverflow,   // 22008
    ColumnCountMismatch,// 21S01
    Constraint,         // 23000
    TablespaceNotFound, // HY000
    DataFileExists,     // HY000
    DataFileNotCreated, // HY000
    Busy,               // HYT00
    Serialization,      // 40001
    TransactionState,   // 25000
    CursorOpen,         // 24000
    General,            // HY000
};

const char* sqlStateOf(Failure failure) noexcept;
int nativeErrorOf(Failure failure) noexcept;

// An error raised by the server: the failure kind with its SQLSTATE and native number, and a message
// that always begins with MessagePrefix.
class ServerError : public std::exception {
public:
    // text: what went wrong, without the prefix (the prefix is added here)
    ServerError(Failure failure, std::string_view text);

    Failure failure() const noexcept { return failure_; }
    const char* sqlState() const noexcept { return sqlStateOf(failure_); }
    int nativeError() const noexcept { return nativeErrorOf(failure_); }
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    Failure failure_;
    std::string message_;
};

} // namespace broadbase
