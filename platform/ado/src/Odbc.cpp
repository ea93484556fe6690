/*
 * AdoErrors are built from the first diagnostic record on a handle, and ODBC handles are allocated
 * straight into Handle owners, so that every failure path frees them.
 */
#include "Odbc.h"

#include <QByteArray>
#include <vector>

namespace ado::detail {

AdoError diagnosticError(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc)
{
    // Six bytes: the five-character SQLSTATE plus its terminator.
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    std::vector<SQLCHAR> message(1024);
    SQLRETURN diag = SQL_ERROR;
    if (handle != SQL_NULL_HANDLE) {
        diag = SQLGetDiagRec(handleType, handle, 1, state, &native, message.data(),
                             static_cast<SQLSMALLINT>(message.size()), &length);
        // SQL_SUCCESS_WITH_INFO with a length at or past the buffer means the text was cut. The
        // length excludes the terminator, so a 1500-character message gets a buffer of 1501.
        if (diag == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            // A long message: ask again with room for all of it.
            message.resize(static_cast<std::size_t>(length) + 1);
            diag = SQLGetDiagRec(handleType, handle, 1, state, &native, message.data(),
                                 static_cast<SQLSMALLINT>(message.size()), &length);
        }
    }
    // When there is no handle or no record, there is no SQLSTATE either, so numberForSqlState
    // gives GenericFailure.
    if (!SQL_SUCCEEDED(diag)) {
        return AdoError(QString(), 0,
                        rc == SQL_INVALID_HANDLE
                            ? QStringLiteral("The ODBC driver manager was given an invalid handle.")
                            : QStringLiteral("The ODBC call failed and the driver recorded no reason."),
                        providerSource());
    }
    const auto* text = reinterpret_cast<const char*>(message.data());
    // The size is the smaller of the reported length and the text before the first NUL, so it
    // never goes past what was written.
    const qsizetype size = qMin<qsizetype>(length, static_cast<qsizetype>(qstrnlen(text, message.size())));
    return AdoError(QString::fromLatin1(reinterpret_cast<const char*>(state), 5), native,
                    driverMessageText(QString::fromUtf8(text, size)), providerSource());
}

AdoError layerError(const QString& description, const QString& source)
{
    return AdoError(QString(), 0, description, source);
}

Handle allocate(SQLSMALLINT type, const Handle& parent)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    // A handle that failed to allocate does not exist, so the error is read from its parent.
    check(SQLAllocHandle(type, parent.get(), &handle), parent.type(), parent.get());
    return Handle(type, handle);
}

Handle allocateEnvironment()
{
    SQLHANDLE env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw layerError(QStringLiteral("The ODBC driver manager could not allocate an environment."),
                         connectionSource());
    // The Handle takes the environment before the attribute is set, so a failing check frees it.
    Handle handle(SQL_HANDLE_ENV, env);
    check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, env);
    return handle;
}

} // namespace ado::detail
