#pragma once

#include "Odbc.h"

#include "broadbase/ServerError.h"
#include "broadbase/Session.h"
#include "broadbase/Statement.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace bbodbc {

// A failure that the driver itself detects (wrong call sequence, bad argument); its message has the
// same prefix as the server's.
class OdbcError : public std::exception {
public:
    OdbcError(const char* sqlState, std::string_view text);
    const char* sqlState() const noexcept { return state_; }
    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    const char* state_;
    std::string message_;
};

struct DiagRecord {
    std::string sqlState;
    SQLINTEGER nativeError = 0;
    std::string message;
};

// The diagnostics of one handle: the records of the last call that made any.
struct Diagnostics {
    std::vector<DiagRecord> records;
    SQLRETURN returnCode = SQL_SUCCESS;
    SQLLEN rowCount = 0;

    void clear()
    {
        if (!records.empty())
            records.clear();
        returnCode = SQL_SUCCESS;
    }
    void add(std::string sqlState, SQLINTEGER nativeError, std::string message)
    {
        records.push_back({std::move(sqlState), nativeError, std::move(message)});
    }
    void warn(const char* sqlState, std::string_view text);
};

enum : std::uint32_t {
    EnvironmentMagic = 0x42424531,
    ConnectionMagic = 0x42424332,
    StatementMagic = 0x42425333,
    DescriptorMagic = 0x42424434,
};

struct Handle {
    explicit Handle(std::uint32_t kind) : magic(kind) {}
    std::uint32_t magic;
    Diagnostics diag;
};

struct Connection;
struct Statement;

struct Environment : Handle {
    Environment() : Handle(EnvironmentMagic) {}
    std::mutex mutex; // guards the environment's own calls and the list of its connections
    // Read by statements, under their connection's lock only, while another thread may set it:
    // atomic, so that neither waits for the other's lock.
    std::atomic<SQLINTEGER> odbcVersion = SQL_OV_ODBC3;
    std::set<Connection*> connections;
};

struct Connection : Handle {
    explicit Connection(Environment* e) : Handle(ConnectionMagic), env(e) {}
    Environment* env;
    std::mutex mutex; // guards the connection and all its statements
    std::unique_ptr<broadbase::Session> session;
    std::string dataSource;
    std::string serverName;
    SQLUINTEGER loginTimeout = 0;
    SQLUINTEGER connectionTimeout = 0;
    SQLUINTEGER accessMode = SQL_MODE_READ_WRITE;
    bool autocommit = true;
    std::set<Statement*> statements;
};

// The implicit descriptors of a statement. The driver manager asks for their handles; the driver
// keeps the bindings in the statement itself.
struct Descriptor : Handle {
    explicit Descriptor(Statement* s) : Handle(DescriptorMagic), owner(s) {}
    Statement* owner;
};

struct ColumnBinding {
    SQLSMALLINT cType = 0;
    SQLPOINTER target = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN* indicator = nullptr;
};

struct ParameterBinding {
    bool bound = false;
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLPOINTER value = nullptr;
    SQLLEN bufferLength = 0;
    SQLLEN* indicator = nullptr;
};

struct Statement : Handle {
    explicit Statement(Connection* c)
        : Handle(StatementMagic), connection(c), ard(this), apd(this), ird(this), ipd(this)
    {
    }
    Connection* connection;
    std::unique_ptr<broadbase::Statement> statement; // prepared or executed, or none
    bool onRow = false;                              // a fetched row is current
    SQLULEN rowsFetched = 0;                         // rows fetched since execute
    std::vector<ColumnBinding> columns;              // index 0 is column 1
    std::vector<ParameterBinding> parameters;        // index 0 is parameter 1

    // The piece of a long value that SQLGetData hands out next.
    SQLUSMALLINT pieceColumn = 0;
    std::size_t pieceOffset = 0; // bytes handed out (of the UTF-8 text, for wide pieces)
    bool pieceDone = false;
    char16_t pieceLowHalf = 0;   // wide pieces: the low half of a pair whose high half ended the last piece

    // Attributes
    SQLULEN maxRows = 0;
    SQLULEN queryTimeout = 0;
    SQLULEN maxLength = 0;
    SQLULEN* rowsFetchedPtr = nullptr;
    SQLUSMALLINT* rowStatusPtr = nullptr;
    SQLLEN* bindOffsetPtr = nullptr;
    SQLULEN* paramsProcessedPtr = nullptr;
    SQLUSMALLINT* paramStatusPtr = nullptr;

    Descriptor ard, apd, ird, ipd;

    void resetPiece()
    {
        pieceColumn = 0;
        pieceOffset = 0;
        pieceDone = false;
        pieceLowHalf = 0;
    }
    void closeCursor()
    {
        if (statement)
            statement->closeCursor();
        onRow = false;
        resetPiece();
    }
};

// Records a failure as the handle's diagnostic and gives SQL_ERROR.
SQLRETURN recordFailure(Diagnostics& diag, std::exception_ptr failure);

// The frame of every entry point: checks the handle, locks it, clears the diagnostics of the last
// call, runs the work and turns a failure into a diagnostic record. A success that left records
// (warnings) becomes SQL_SUCCESS_WITH_INFO.
template <typename H, typename Work>
SQLRETURN guarded(H* handle, std::mutex& mutex, Work&& work)
{
    std::lock_guard<std::mutex> lock(mutex);
    handle->diag.clear();
    SQLRETURN rc;
    try {
        rc = work(*handle);
    } catch (...) {
        rc = recordFailure(handle->diag, std::current_exception());
    }
    if (rc == SQL_SUCCESS && !handle->diag.records.empty())
        rc = SQL_SUCCESS_WITH_INFO;
    handle->diag.returnCode = rc;
    return rc;
}

inline Environment* asEnvironment(SQLHANDLE h)
{
    auto* e = static_cast<Environment*>(h);
    return (e != nullptr && e->magic == EnvironmentMagic) ? e : nullptr;
}
inline Connection* asConnection(SQLHANDLE h)
{
    auto* c = static_cast<Connection*>(h);
    return (c != nullptr && c->magic == ConnectionMagic) ? c : nullptr;
}
inline Statement* asStatement(SQLHANDLE h)
{
    auto* s = static_cast<Statement*>(h);
    return (s != nullptr && s->magic == StatementMagic) ? s : nullptr;
}
inline Descriptor* asDescriptor(SQLHANDLE h)
{
    auto* d = static_cast<Descriptor*>(h);
    return (d != nullptr && d->magic == DescriptorMagic) ? d : nullptr;
}

template <typename Work>
SQLRETURN withEnvironment(SQLHENV h, Work&& work)
{
    Environment* env = asEnvironment(h);
    return env ? guarded(env, env->mutex, std::forward<Work>(work)) : SQL_INVALID_HANDLE;
}

template <typename Work>
SQLRETURN withConnection(SQLHDBC h, Work&& work)
{
    Connection* c = asConnection(h);
    return c ? guarded(c, c->mutex, std::forward<Work>(work)) : SQL_INVALID_HANDLE;
}

template <typename Work>
SQLRETURN withStatement(SQLHSTMT h, Work&& work)
{
    Statement* s = asStatement(h);
    return s ? guarded(s, s->connection->mutex, std::forward<Work>(work)) : SQL_INVALID_HANDLE;
}

// The handle's diagnostics whatever its type, or nothing for a handle that is not of that type.
Diagnostics* diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle, std::mutex*& mutex);

} // namespace bbodbc
