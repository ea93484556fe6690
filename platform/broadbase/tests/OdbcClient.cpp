/*
 * Runs SQL for the tests through plain ODBC calls. A Connection owns an environment handle and a
 * connection handle. Each method that runs SQL makes a Statement on that connection, executes,
 * takes what it needs and frees the statement before returning. Calls that must succeed throw
 * std::runtime_error carrying the SQLSTATE and message of the first diagnostic record. connect and
 * exec return the raw result code instead, so a test can check a refusal itself.
 */
#include "OdbcClient.h"

namespace bbtest {

Diagnostic diagnostic(SQLSMALLINT handleType, SQLHANDLE handle)
{
    Diagnostic d;
    SQLCHAR state[6] = {};
    SQLCHAR message[2048] = {};
    SQLSMALLINT length = 0;
    // Only record 1 is read; when the handle has none, state and message stay empty and native
    // stays 0. The state buffer holds the five-character SQLSTATE plus its terminator.
    if (SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, 1, state, &d.native, message, sizeof message, &length))) {
        d.state = reinterpret_cast<char*>(state);
        d.message = reinterpret_cast<char*>(message);
    }
    return d;
}

Connection::Connection()
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version must be set on the environment before a connection handle is allocated from
    // it; the driver manager refuses the connection handle otherwise.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
}

Connection::~Connection()
{
    // Rolling back first matters when autocommit was switched off: SQLDisconnect fails while a
    // transaction is still open, and the session would then not be closed.
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

SQLRETURN Connection::connect(const std::string& dataSource, const std::string& user, const std::string& password)
{
    return SQLConnect(dbc, (SQLCHAR*)dataSource.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                      (SQLCHAR*)password.c_str(), SQL_NTS);
}

void Connection::open(const std::string& dataSource, const std::string& user, const std::string& password)
{
    if (!SQL_SUCCEEDED(connect(dataSource, user, password)))
        throw std::runtime_error("connect failed: " + diag().state + " " + diag().message);
}

SQLRETURN Connection::exec(const std::string& sql, Diagnostic* d)
{
    Statement s(*this);
    // The diagnostic is copied out before s is destroyed, because the statement's records are
    // freed with its handle.
    SQLRETURN rc = SQLExecDirect(s.h, (SQLCHAR*)sql.data(), static_cast<SQLINTEGER>(sql.size()));
    if (d != nullptr)
        *d = s.diag();
    return rc;
}

SQLLEN Connection::run(const std::string& sql)
{
    Statement s(*this);
    SQLRETURN rc = SQLExecDirect(s.h, (SQLCHAR*)sql.data(), static_cast<SQLINTEGER>(sql.size()));
    // SQL_NO_DATA is what an UPDATE or DELETE that matches no row returns; it is let through as
    // success, not thrown.
    if (rc != SQL_NO_DATA)
        s.check(rc, sql.c_str());
    SQLLEN count = -1;
    // count stays -1 when SQLRowCount does not set it, and ODBC itself reports -1 when the count
    // is unknown, as for a SELECT.
    SQLRowCount(s.h, &count);
    return count;
}

std::vector<Row> Connection::query(const std::string& sql)
{
    Statement s(*this);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)sql.data(), static_cast<SQLINTEGER>(sql.size())), sql.c_str());
    // All rows are fetched here while s still holds the open cursor; it is freed on return.
    return s.rows();
}

void Connection::setAutocommit(bool on)
{
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0);
}

SQLRETURN Connection::commit()
{
    return SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
}

SQLRETURN Connection::rollback()
{
    return SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
}

Statement::Statement(Connection& connection)
{
    // The error text comes from the connection handle, since no statement handle exists yet to
    // carry a diagnostic.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.dbc, &h)))
        throw std::runtime_error("no statement handle: " + connection.diag().message);
}

Statement::~Statement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, h);
}

void Statement::check(SQLRETURN rc, const char* what) const
{
    if (!SQL_SUCCEEDED(rc)) {
        const Diagnostic d = diag();
        // The numeric rc is kept in the text, so a failure without any diagnostic record still
        // says what the driver returned.
        throw std::runtime_error(std::string(what) + " failed (" + std::to_string(rc) + "): " + d.state + " "
                                 + d.message);
    }
}

std::vector<Row> Statement::rows()
{
    SQLSMALLINT columns = 0;
    check(SQLNumResultCols(h, &columns), "SQLNumResultCols");
    std::vector<Row> result;
    for (;;) {
        SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, "SQLFetch");
        Row row;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            std::string value;
            char buffer[256];
            SQLLEN indicator = 0;
            bool isNull = false;
            for (;;) {
                // Long values arrive in pieces: each call fills at most 255 characters plus the
                // terminator, returns SQL_SUCCESS_WITH_INFO while more is left, and SQL_SUCCESS on
                // the last piece.
                rc = SQLGetData(h, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                check(rc, "SQLGetData");
                if (indicator == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                // Example: for a 600-character value the indicator reads 600, then 345, then 90.
                // The first two pieces are capped at 255 and the last takes 90, so 600 characters
                // are appended. SQL_NO_TOTAL gets the same cap.
                const SQLLEN piece = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer))
                                         ? static_cast<SQLLEN>(sizeof buffer - 1)
                                         : indicator;
                value.append(buffer, static_cast<std::size_t>(piece));
                if (rc == SQL_SUCCESS)
                    break;
            }
            // A NULL becomes an empty optional, while an empty string stays a present "", so the
            // two can be told apart.
            row.push_back(isNull ? std::nullopt : std::optional<std::string>(value));
        }
        result.push_back(std::move(row));
    }
    return result;
}

} // namespace bbtest
