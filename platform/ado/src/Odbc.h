#pragma once

// Small helpers over the ODBC C interface shared by the layer's classes.

#include "ado/AdoError.h"

#include <QString>
#include <sql.h>
#include <sqlext.h>

namespace ado::detail {

// Where an error comes from, as the source of the raised error names it.
inline const QString& providerSource()
{
    static const QString source = QStringLiteral("OLE DB Provider for ODBC Drivers");
    return source;
}
inline const QString& connectionSource()
{
    static const QString source = QStringLiteral("ADODB.Connection");
    return source;
}
inline const QString& recordsetSource()
{
    static const QString source = QStringLiteral("ADODB.Recordset");
    return source;
}

// The error the driver (or the driver manager) recorded on a handle: the first diagnostic record
// gives SQLSTATE, native code and message, as ADO reports the first record.
AdoError diagnosticError(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc);

// Raises the recorded error when an ODBC call failed; success with information passes.
inline void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc))
        throw diagnosticError(handleType, handle, rc);
}

// An error the layer raises itself (misuse such as reading a closed recordset): no SQLSTATE.
AdoError layerError(const QString& description, const QString& source);

// Owns one ODBC handle and frees it when it goes.
class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE handle) : type_(type), handle_(handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : type_(other.type_), handle_(other.handle_) { other.handle_ = SQL_NULL_HANDLE; }
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            type_ = other.type_;
            handle_ = other.handle_;
            other.handle_ = SQL_NULL_HANDLE;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
    void reset()
    {
        if (handle_ != SQL_NULL_HANDLE)
            SQLFreeHandle(type_, handle_);
        handle_ = SQL_NULL_HANDLE;
    }

private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Allocates a handle of the given type under its parent; raises the parent's error on failure.
Handle allocate(SQLSMALLINT type, const Handle& parent);
// An environment handle set up for ODBC 3 behaviour.
Handle allocateEnvironment();

} // namespace ado::detail
