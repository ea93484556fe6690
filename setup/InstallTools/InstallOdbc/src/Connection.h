#pragma once

#include <sql.h>

#include <string>

namespace installodbc {

// One ODBC 3 connection for the length of one call: environment, connection handle, logon with a
// short login time-out. The destructor disconnects and frees whatever was allocated, on every path.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Allocates the handles and logs on; false when any step fails.
    bool open(const char* dataSource, const char* user, const char* password);

    // Why open() failed: the connection's first diagnostic message without its state code (and,
    // for a driver's message, without the driver manager's mark before it), or "Unknown ODBC
    // Error" when there is none (or no connection handle to ask).
    std::string failureText() const;

    SQLHDBC handle() const { return dbc_; }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

// SQL_SUCCESS or SQL_SUCCESS_WITH_INFO.
inline bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

} // namespace installodbc
