// Entry points: connecting, connection attributes and transactions.
#include "Connect.h"
#include "Text.h"

using namespace bbodbc;

namespace {

// Shared by SQLConnect and SQLConnectW. Convert turns each pointer and length pair into a
// std::string. The data source name supplies the base settings, and the user and password from the
// call are laid over them.
template <typename Char, typename Convert>
SQLRETURN connectWith(SQLHDBC h, const Char* dsn, SQLSMALLINT dsnLength, const Char* user, SQLSMALLINT userLength,
                      const Char* password, SQLSMALLINT passwordLength, Convert convert)
{
    return withConnection(h, [&](Connection& c) {
        connect::Settings settings = connect::fromDataSource(convert(dsn, dsnLength));
        // The user and password are assigned after fromDataSource, so the values from the call
        // replace any the data source held, even when they convert to empty texts.
        settings.user = convert(user, userLength);
        settings.password = convert(password, passwordLength);
        // The connection is opened only after all three texts have converted. If a conversion
        // throws, connect::open is never reached.
        connect::open(c, settings);
        return SQL_SUCCESS;
    });
}

} // namespace

SQLRETURN SQL_API SQLConnect(SQLHDBC connectionHandle, SQLCHAR* dsn, SQLSMALLINT dsnLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength)
{
    return connectWith(connectionHandle, dsn, dsnLength, user, userLength, password, passwordLength,
                       [](const SQLCHAR* t, SQLSMALLINT n) { return text::fromAnsi(t, n); });
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC connectionHandle, SQLWCHAR* dsn, SQLSMALLINT dsnLength, SQLWCHAR* user,
                              SQLSMALLINT userLength, SQLWCHAR* password, SQLSMALLINT passwordLength)
{
    return connectWith(connectionHandle, dsn, dsnLength, user, userLength, password, passwordLength,
                       [](const SQLWCHAR* t, SQLSMALLINT n) { return text::fromWide(t, n); });
}

// The window handle and the completion mode are unnamed parameters, so every call connects the
// same way without prompting.
SQLRETURN SQL_API SQLDriverConnect(SQLHDBC connectionHandle, SQLHWND, SQLCHAR* inString, SQLSMALLINT inLength,
                                   SQLCHAR* outString, SQLSMALLINT outBufferLength, SQLSMALLINT* outLength,
                                   SQLUSMALLINT)
{
    // The driver has no window to prompt in: every completion mode connects with what it is given.
    return withConnection(connectionHandle, [&](Connection& c) {
        const connect::Settings settings = connect::fromConnectionString(text::fromAnsi(inString, inLength));
        connect::open(c, settings);
        // The completed connection string is built from the same settings that opened the
        // connection. It is written through c.diag, where a cut output can leave a record.
        text::putAnsi(c.diag, connect::completedConnectionString(settings), outString, outBufferLength, outLength);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC connectionHandle, SQLHWND, SQLWCHAR* inString, SQLSMALLINT inLength,
                                    SQLWCHAR* outString, SQLSMALLINT outBufferLength, SQLSMALLINT* outLength,
                                    SQLUSMALLINT)
{
    return withConnection(connectionHandle, [&](Connection& c) {
        const connect::Settings settings = connect::fromConnectionString(text::fromWide(inString, inLength));
        connect::open(c, settings);
        // The last argument is the flag that putText calls inBytes. Here it is false, so
        // outBufferLength and outLength count characters, not bytes.
        text::putWide(c.diag, connect::completedConnectionString(settings), outString, outBufferLength, outLength,
                      false);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC connectionHandle)
{
    return withConnection(connectionHandle, [](Connection& c) {
        connect::disconnect(c);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    // The buffer length is unnamed and ignored, and connect::setAttribute's own return code goes
    // back to the caller. The wide entry point below does exactly the same.
    return withConnection(connectionHandle,
                          [&](Connection& c) { return connect::setAttribute(c, attribute, value); });
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return withConnection(connectionHandle,
                          [&](Connection& c) { return connect::setAttribute(c, attribute, value); });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value,
                                    SQLINTEGER bufferLength, SQLINTEGER* length)
{
    return withConnection(connectionHandle, [&](Connection& c) {
        // The last flag is false for the ANSI call and true in SQLGetConnectAttrW. That flag is
        // the only difference between the two.
        return connect::getAttribute(c, attribute, value, bufferLength, length, false);
    });
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC connectionHandle, SQLINTEGER attribute, SQLPOINTER value,
                                     SQLINTEGER bufferLength, SQLINTEGER* length)
{
    return withConnection(connectionHandle, [&](Connection& c) {
        return connect::getAttribute(c, attribute, value, bufferLength, length, true);
    });
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completionType)
{
    // For a connection handle, the transaction of that one connection is committed or rolled back.
    if (handleType == SQL_HANDLE_DBC) {
        return withConnection(handle, [&](Connection& c) {
            connect::endTransaction(c, completionType);
            return SQL_SUCCESS;
        });
    }
    if (handleType == SQL_HANDLE_ENV) {
        return withEnvironment(handle, [&](Environment& env) {
            // For an environment, each registered connection is taken under its own mutex in turn.
            // Connections without an open session are skipped, so unconnected handles cause no
            // error.
            for (Connection* c : env.connections) {
                std::lock_guard<std::mutex> lock(c->mutex);
                if (c->session)
                    connect::endTransaction(*c, completionType);
            }
            return SQL_SUCCESS;
        });
    }
    // Any handle type other than an environment or a connection is refused without a diagnostic
    // record.
    return SQL_INVALID_HANDLE;
}
