/*
 * Turns connection strings and odbc.ini data sources into Settings, logs a Connection on through
 * broadbase::Session::logon, and handles disconnecting, ending transactions and connection
 * attributes. fromConnectionString parses the pairs, reads the data source's profile entries under
 * a shared mutex, and then lets the string's own SERVERFOLDER and SERVER keys override them. open
 * checks that a server folder is known and that the server is on this computer before logging on.
 * Autocommit and the login timeout may be set before connecting: they are kept on the Connection
 * and applied by open.
 */
#include "Connect.h"

#include "Text.h"

#include "broadbase/Names.h"

#include <odbcinst.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <mutex>

namespace bbodbc::connect {

namespace {

using broadbase::Failure;
using broadbase::ServerError;

// The driver manager's profile functions keep what they read in buffers of the library's own,
// which its callers share; with the driver manager's own locking off (Threading = 0), connections
// opened by several threads at once would read them at the same time.
std::mutex profileMutex;

// Called with profileMutex held.
std::string profileValue(const std::string& section, const char* key)
{
    // Values longer than the buffer come back cut short; a missing key gets the "" default, n is 0
    // and the result is empty.
    char buffer[4096] = {};
    const int n = SQLGetPrivateProfileString(section.c_str(), key, "", buffer, sizeof buffer, "odbc.ini");
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The stand-in server is reached on this computer only.
bool isThisComputer(const std::string& name)
{
    // An empty name counts as this computer; host names compare case-blind.
    return name.empty() || name == "." || broadbase::equalsNoCase(name, "localhost") || name == "127.0.0.1"
           || broadbase::equalsNoCase(name, computerName());
}

// Integer attribute values arrive in the pointer argument itself, not behind it.
std::uintptr_t number(SQLPOINTER value)
{
    return reinterpret_cast<std::uintptr_t>(value);
}

template <typename T>
void putNumber(SQLPOINTER value, SQLINTEGER* length, T number)
{
    // Either pointer may be null; a non-null length always receives sizeof(T).
    if (value != nullptr)
        *static_cast<T*>(value) = number;
    if (length != nullptr)
        *length = sizeof(T);
}

} // namespace

// Each pair runs from i to the next '=', and its value ends at the next ';' unless braced.
// Example: "DSN=x;PWD={a;}}b}" gives DSN "x" and PWD "a;}b".
std::map<std::string, std::string> parseConnectionString(std::string_view text)
{
    std::map<std::string, std::string> pairs;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find('=', i);
        // Text after the last '=' that holds no '=' of its own is ignored.
        if (eq == std::string_view::npos)
            break;
        std::string key;
        // Spaces and semicolons are dropped from keys, which are upper-cased, so " uid =" becomes
        // UID.
        for (char c : text.substr(i, eq - i)) {
            if (c != ' ' && c != ';')
                key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::string value;
        std::size_t j = eq + 1;
        // A value is braced only when '{' follows the '=' at once.
        if (j < text.size() && text[j] == '{') {
            // a value in braces may hold ; and =; a closing brace inside is written twice
            ++j;
            // A brace never closed takes the rest of the text as the value.
            while (j < text.size()) {
                if (text[j] == '}') {
                    if (j + 1 < text.size() && text[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Anything between the closing brace and the next ';' is dropped.
            std::size_t semi = text.find(';', j);
            i = semi == std::string_view::npos ? text.size() : semi + 1;
        } else {
            std::size_t semi = text.find(';', j);
            // An unbraced value is taken as written, spaces included, up to the ';' or the end.
            value = std::string(text.substr(j, semi == std::string_view::npos ? std::string_view::npos : semi - j));
            i = semi == std::string_view::npos ? text.size() : semi + 1;
        }
        // The first occurrence of a key wins; pairs with an empty key are dropped.
        if (!key.empty() && pairs.find(key) == pairs.end())
            pairs[key] = value;
    }
    return pairs;
}

Settings fromDataSource(const std::string& dataSource)
{
    Settings settings;
    settings.dataSource = dataSource;
    // An empty data source name reads nothing; one lock covers both profile reads.
    if (!dataSource.empty()) {
        std::lock_guard<std::mutex> lock(profileMutex);
        settings.serverFolder = profileValue(dataSource, "ServerFolder");
        settings.serverName = profileValue(dataSource, "Server");
    }
    return settings;
}

Settings fromConnectionString(std::string_view text)
{
    const std::map<std::string, std::string> pairs = parseConnectionString(text);
    auto get = [&](const char* key) {
        auto it = pairs.find(key);
        return it == pairs.end() ? std::string() : it->second;
    };
    // count rather than an empty value decides the override, so "SERVER=;" clears a server named
    // by the data source.
    Settings settings = fromDataSource(get("DSN"));
    if (pairs.count("SERVERFOLDER"))
        settings.serverFolder = get("SERVERFOLDER");
    if (pairs.count("SERVER"))
        settings.serverName = get("SERVER");
    // User and password come only from the string; a missing key gives an empty value.
    settings.user = get("UID");
    settings.password = get("PWD");
    return settings;
}

std::string completedConnectionString(const Settings& settings)
{
    // Every value is braced with each } doubled, so parseConnectionString reads it back whole:
    // "a}b" becomes "{a}}b}".
    auto braced = [](const std::string& value) {
        std::string out = "{";
        for (char c : value)
            out += (c == '}') ? std::string("}}") : std::string(1, c);
        return out + "}";
    };
    std::string out;
    // With a data source, only its name is written; otherwise the folder and server are written
    // out.
    if (!settings.dataSource.empty())
        out += "DSN=" + braced(settings.dataSource) + ";";
    else
        out += "SERVERFOLDER=" + braced(settings.serverFolder) + ";SERVER=" + braced(settings.serverName) + ";";
    out += "UID=" + braced(settings.user) + ";";
    return out;
}

std::string computerName()
{
    char name[256] = {};
    // One byte is held back so the name stays terminated even if gethostname cuts it short; on
    // failure the name is "localhost".
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

void open(Connection& c, const Settings& settings)
{
    // Opening a handle that already has a session fails with 08002.
    if (c.session)
        throw OdbcError("08002", "Connection name in use");
    // An empty server name is replaced by this computer's name for messages and the logon, while
    // the check below tests the setting as given, where an empty name passes.
    const std::string serverName = settings.serverName.empty() ? computerName() : settings.serverName;
    if (settings.serverFolder.empty())
        throw ServerError(Failure::ServerNotFound, "Could not access Broadbase Server " + serverName
                                                       + ": the data source \"" + settings.dataSource
                                                       + "\" names no server folder");
    if (!isThisComputer(settings.serverName))
        throw ServerError(Failure::ServerNotFound,
                          "Could not access Broadbase Server " + serverName + ": it is not on this computer");
    // The login timeout and the autocommit mode held on the Connection are applied to the new
    // session here.
    c.session = broadbase::Session::logon(settings.serverFolder, serverName, settings.user, settings.password,
                                          static_cast<int>(c.loginTimeout));
    c.session->setAutocommit(c.autocommit);
    // The data source and server name are recorded only after the logon has returned.
    c.dataSource = settings.dataSource;
    c.serverName = serverName;
}

void disconnect(Connection& c)
{
    if (!c.session)
        throw OdbcError("08003", "Connection not open");
    // With autocommit off, an open transaction blocks the disconnect with 25000 and nothing is
    // closed.
    if (!c.session->autocommit() && c.session->inTransaction())
        throw OdbcError("25000", "Invalid transaction state: commit or roll back before disconnecting");
    // Every statement's cursor is closed and its statement object released before the session is
    // dropped.
    for (Statement* s : c.statements) {
        s->closeCursor();
        s->statement.reset();
    }
    c.session.reset();
}

void endTransaction(Connection& c, SQLSMALLINT completionType)
{
    if (!c.session)
        throw OdbcError("08003", "Connection not open");
    // Commit leaves cursors open; rollback first closes the cursor of each statement on the
    // connection.
    if (completionType == SQL_COMMIT) {
        c.session->commit();
    } else if (completionType == SQL_ROLLBACK) {
        for (Statement* s : c.statements)
            s->closeCursor();
        c.session->rollback();
    } else {
        throw OdbcError("HY012", "Invalid transaction operation code");
    }
}

SQLRETURN setAttribute(Connection& c, SQLINTEGER attribute, SQLPOINTER value)
{
    switch (attribute) {
    case SQL_ATTR_AUTOCOMMIT: {
        // Only ON and OFF are accepted; the mode is stored on the Connection whether or not a
        // session is open, and passed to the session if there is one.
        if (number(value) != SQL_AUTOCOMMIT_ON && number(value) != SQL_AUTOCOMMIT_OFF)
            throw OdbcError("HY024", "Invalid attribute value");
        const bool on = number(value) == SQL_AUTOCOMMIT_ON;
        if (c.session)
            c.session->setAutocommit(on);
        c.autocommit = on;
        return SQL_SUCCESS;
    }
    case SQL_ATTR_LOGIN_TIMEOUT:
        // The login timeout takes effect at the next open; the connection timeout and access mode
        // are only stored and reported back.
        c.loginTimeout = static_cast<SQLUINTEGER>(number(value));
        return SQL_SUCCESS;
    case SQL_ATTR_CONNECTION_TIMEOUT:
        c.connectionTimeout = static_cast<SQLUINTEGER>(number(value));
        return SQL_SUCCESS;
    case SQL_ATTR_ACCESS_MODE:
        c.accessMode = static_cast<SQLUINTEGER>(number(value));
        return SQL_SUCCESS;
    case SQL_ATTR_TXN_ISOLATION:
        // Any other isolation warns 01S02 and keeps serializable, which getAttribute always
        // reports.
        if (number(value) != SQL_TXN_SERIALIZABLE)
            c.diag.warn("01S02", "Option value changed: transactions are serializable");
        return SQL_SUCCESS;
    case SQL_ATTR_ASYNC_ENABLE:
        if (number(value) != SQL_ASYNC_ENABLE_OFF)
            throw OdbcError("HYC00", "Asynchronous execution is not supported");
        return SQL_SUCCESS;
    case SQL_ATTR_ANSI_APP:
    case SQL_ATTR_CURRENT_CATALOG:
    case SQL_ATTR_PACKET_SIZE:
    case SQL_ATTR_QUIET_MODE:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_ODBC_CURSORS:
    case SQL_ATTR_TRACE:
    case SQL_ATTR_TRACEFILE:
        return SQL_SUCCESS; // nothing of the driver depends on them
    default:
        throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
    }
}

SQLRETURN getAttribute(Connection& c, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                       SQLINTEGER* length, bool wide)
{
    // Integer attributes go through putNumber, as SQLULEN for ASYNC_ENABLE and METADATA_ID and as
    // SQLUINTEGER for the rest; bufferLength matters only for the text attribute.
    switch (attribute) {
    case SQL_ATTR_AUTOCOMMIT:
        putNumber<SQLUINTEGER>(value, length, c.autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF);
        break;
    case SQL_ATTR_LOGIN_TIMEOUT: putNumber<SQLUINTEGER>(value, length, c.loginTimeout); break;
    case SQL_ATTR_CONNECTION_TIMEOUT: putNumber<SQLUINTEGER>(value, length, c.connectionTimeout); break;
    case SQL_ATTR_ACCESS_MODE: putNumber<SQLUINTEGER>(value, length, c.accessMode); break;
    case SQL_ATTR_TXN_ISOLATION: putNumber<SQLUINTEGER>(value, length, SQL_TXN_SERIALIZABLE); break;
    case SQL_ATTR_ASYNC_ENABLE: putNumber<SQLULEN>(value, length, SQL_ASYNC_ENABLE_OFF); break;
    case SQL_ATTR_AUTO_IPD: putNumber<SQLUINTEGER>(value, length, SQL_FALSE); break;
    case SQL_ATTR_METADATA_ID: putNumber<SQLULEN>(value, length, SQL_FALSE); break;
    case SQL_ATTR_PACKET_SIZE: putNumber<SQLUINTEGER>(value, length, 0); break;
    case SQL_ATTR_CONNECTION_DEAD:
        // Reported dead exactly when no session is open.
        putNumber<SQLUINTEGER>(value, length, c.session ? SQL_CD_FALSE : SQL_CD_TRUE);
        break;
    case SQL_ATTR_CURRENT_CATALOG:
        // The current catalog is always the empty string, since the server has no catalogs.
        if (wide)
            text::putWide(c.diag, "", value, bufferLength, length, true);
        else
            text::putAnsi(c.diag, "", value, bufferLength, length);
        break;
    default:
        throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
    }
    return SQL_SUCCESS;
}

} // namespace bbodbc::connect
