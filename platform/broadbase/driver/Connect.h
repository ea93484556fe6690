#pragma once

#include "Handles.h"

#include <map>
#include <string>
#include <string_view>

namespace bbodbc::connect {

// Where and as whom to log on: from the data source in odbc.ini and the connection string.
struct Settings {
    std::string dataSource;
    std::string serverFolder; // odbc.ini key ServerFolder: the server's folder
    std::string serverName;   // odbc.ini key Server: the computer the server runs on
    std::string user;
    std::string password;
};

// The key=value pairs of a connection string; keys in upper case, values in braces taken whole.
std::map<std::string, std::string> parseConnectionString(std::string_view text);

// Settings of a data source name from the driver manager's odbc.ini files.
Settings fromDataSource(const std::string& dataSource);

// Settings from a connection string: its data source first, then its own keys.
Settings fromConnectionString(std::string_view text);

// The completed connection string that SQLDriverConnect hands back. It leaves the password out,
// so that no copy of it leaves the driver.
std::string completedConnectionString(const Settings& settings);

// This computer's name, as the data sources that the admin tool writes name it.
std::string computerName();

// Logs the connection on.
void open(Connection& connection, const Settings& settings);
void disconnect(Connection& connection);
void endTransaction(Connection& connection, SQLSMALLINT completionType);

SQLRETURN setAttribute(Connection& connection, SQLINTEGER attribute, SQLPOINTER value);
// wide: a text attribute is given as UTF-16
SQLRETURN getAttribute(Connection& connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                       SQLINTEGER* length, bool wide);

} // namespace bbodbc::connect
