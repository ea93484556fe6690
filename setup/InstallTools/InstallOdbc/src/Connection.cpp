#include "Connection.h"

#include "ado/DriverManagerMark.h"

#include <sqlext.h>
#include <string_view>

namespace installodbc {

namespace {

// The setup program waits on this call; a server that does not answer must not hold it up long.
constexpr SQLULEN LoginTimeoutSeconds = 5;

// Room for the driver's message; a longer one is cut by the driver.
constexpr SQLSMALLINT MessageBufferSize = 511;

SQLCHAR* text(const char* value)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value));
}

} // namespace

bool Connection::open(const char* dataSource, const char* user, const char* password)
{
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = SQL_NULL_HENV;
        return false;
    }
    if (!succeeded(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return false;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        dbc_ = SQL_NULL_HDBC;
        return false;
    }
    // A driver that cannot set the time-out still connects; its own default then applies.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(LoginTimeoutSeconds), 0);
    connected_ = succeeded(SQLConnect(dbc_, text(dataSource), SQL_NTS, text(user), SQL_NTS, text(password), SQL_NTS));
    return connected_;
}

std::string Connection::failureText() const
{
    if (dbc_ != SQL_NULL_HDBC) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[MessageBufferSize] = {};
        SQLSMALLINT length = 0;
        if (succeeded(SQLGetDiagRec(SQL_HANDLE_DBC, dbc_, 1, state, &native, message, MessageBufferSize, &length))) {
            message[MessageBufferSize - 1] = '\0';
            const std::string_view text(reinterpret_cast<const char*>(message));
            // The driver's message as the driver wrote it, as the data access layer shows it.
            return std::string(text.substr(ado::driverManagerMarkLength(text)));
        }
    }
    return "Unknown ODBC Error";
}

Connection::~Connection()
{
    if (dbc_ != SQL_NULL_HDBC) {
        if (connected_)
            SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_ != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

} // namespace installodbc
