#pragma once

// A small ODBC client for the tests: it talks to unixODBC exactly as an application does, and turns
// an unexpected failure into an exception that carries the handle's diagnostic.
#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bbtest {

struct Diagnostic {
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
};

// The first diagnostic record of a handle (empty when there is none).
Diagnostic diagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

using Row = std::vector<std::optional<std::string>>;

class Statement;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SQLRETURN connect(const std::string& dataSource, const std::string& user, const std::string& password);
    // Connects or throws.
    void open(const std::string& dataSource, const std::string& user, const std::string& password);
    Diagnostic diag() const { return diagnostic(SQL_HANDLE_DBC, dbc); }

    // Runs a statement and returns its result code (the diagnostic into *d when asked).
    SQLRETURN exec(const std::string& sql, Diagnostic* d = nullptr);
    // Runs a statement that must succeed; returns the rows changed.
    SQLLEN run(const std::string& sql);
    // Runs a query that must succeed; every value as text, NULL as nothing.
    std::vector<Row> query(const std::string& sql);
    void setAutocommit(bool on);
    SQLRETURN commit();
    SQLRETURN rollback();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

class Statement {
public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Diagnostic diag() const { return diagnostic(SQL_HANDLE_STMT, h); }
    // Throws with the diagnostic unless rc is a success.
    void check(SQLRETURN rc, const char* what) const;
    // The rest of the current result, every value read with SQLGetData as text.
    std::vector<Row> rows();

    SQLHSTMT h = SQL_NULL_HSTMT;
};

} // namespace bbtest
