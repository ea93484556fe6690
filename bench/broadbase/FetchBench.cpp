// Fetches the same 200,000 rows of four text columns through unixODBC from a Broadbase server and from
// an SQLite database through Debian's SQLite ODBC driver, with the same client code, and prints the
// best time of several runs for each and their ratio.
//
// Usage: broadbase-fetch-bench [ROWS] [RUNS] [SQLITE_DRIVER]
#include "DataSourceFiles.h"
#include "TestServer.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    if (SQL_SUCCEEDED(rc))
        return;
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    throw std::runtime_error(std::string(what) + ": " + reinterpret_cast<char*>(state) + " "
                             + reinterpret_cast<char*>(message));
}

// The client: one connection to a data source, the same calls whatever driver serves it.
class Client {
public:
    Client(const std::string& dataSource, const std::string& user, const std::string& password)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        check(SQLConnect(dbc_, (SQLCHAR*)dataSource.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                         (SQLCHAR*)password.c_str(), SQL_NTS),
              SQL_HANDLE_DBC, dbc_, "connect");
    }
    ~Client()
    {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    void run(const char* sql)
    {
        SQLHSTMT s;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        check(SQLExecDirect(s, (SQLCHAR*)sql, SQL_NTS), SQL_HANDLE_STMT, s, sql);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }

    // The rows, inserted in one transaction through a prepared statement with bound parameters.
    void load(long rows)
    {
        run("CREATE TABLE BENCH_ROWS (C1 VARCHAR(40), C2 VARCHAR(40), C3 VARCHAR(40), C4 VARCHAR(40))");
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
        SQLHSTMT s;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        check(SQLPrepare(s, (SQLCHAR*)"INSERT INTO BENCH_ROWS VALUES (?, ?, ?, ?)", SQL_NTS), SQL_HANDLE_STMT, s,
              "prepare");
        char values[4][41];
        SQLLEN indicators[4] = {SQL_NTS, SQL_NTS, SQL_NTS, SQL_NTS};
        for (SQLUSMALLINT c = 0; c < 4; ++c)
            SQLBindParameter(s, c + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, values[c], sizeof values[c],
                             &indicators[c]);
        for (long r = 0; r < rows; ++r) {
            std::snprintf(values[0], sizeof values[0], "row %08ld", r);
            std::snprintf(values[1], sizeof values[1], "customer %ld of the warehouse", r % 9973);
            std::snprintf(values[2], sizeof values[2], "%ld-%02ld-%02ld", 1995 + r % 11, 1 + r % 12, 1 + r % 28);
            std::snprintf(values[3], sizeof values[3], "amount %ld.%02ld EUR", r * 7 % 100000, r % 100);
            check(SQLExecute(s), SQL_HANDLE_STMT, s, "insert");
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_, "commit");
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }

    // Runs the query and reads every row; returns the rows and the bytes read.
    std::pair<long, long> fetchAll(bool bound)
    {
        SQLHSTMT s;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        check(SQLExecDirect(s, (SQLCHAR*)"SELECT C1, C2, C3, C4 FROM BENCH_ROWS", SQL_NTS), SQL_HANDLE_STMT, s,
              "select");
        char values[4][64];
        SQLLEN indicators[4] = {};
        if (bound) {
            for (SQLUSMALLINT c = 0; c < 4; ++c)
                SQLBindCol(s, c + 1, SQL_C_CHAR, values[c], sizeof values[c], &indicators[c]);
        }
        long rows = 0;
        long bytes = 0;
        SQLRETURN rc;
        while ((rc = SQLFetch(s)) != SQL_NO_DATA) {
            check(rc, SQL_HANDLE_STMT, s, "fetch");
            for (SQLUSMALLINT c = 0; c < 4; ++c) {
                if (!bound)
                    check(SQLGetData(s, c + 1, SQL_C_CHAR, values[c], sizeof values[c], &indicators[c]),
                          SQL_HANDLE_STMT, s, "get data");
                bytes += indicators[c];
            }
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return {rows, bytes};
    }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

double bestSeconds(Client& client, bool bound, int runs, long expectedRows, long& bytes)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        const auto [rows, read] = client.fetchAll(bound);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (rows != expectedRows)
            throw std::runtime_error("fetched " + std::to_string(rows) + " rows");
        bytes = read;
        best = std::min(best, seconds);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::stol(argv[1]) : 200000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::string sqliteDriver = argc > 3 ? argv[3] : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    try {
        // The Broadbase server, its data source and the configuration folder of this process.
        broadbase::testing::TestServer server;
        const std::filesystem::path odbc = broadbase::testing::TestServer::odbcFolder();
        const std::filesystem::path sqliteFile = server.folder() / "bench.sqlite";
        using broadbase::admin::writeIniSection;
        writeIniSection(odbc / "odbcinst.ini", "SQLite3", {{"Driver", sqliteDriver}});
        writeIniSection(odbc / "odbc.ini", "BENCH_SQLITE", {{"Driver", "SQLite3"}, {"Database", sqliteFile.string()}});

        Client broadbaseClient(server.dataSource(), "ADMIN", "secret");
        Client sqliteClient("BENCH_SQLITE", "", "");
        broadbaseClient.load(rows);
        sqliteClient.load(rows);

        long bbBytes = 0, sqBytes = 0;
        const double bbBound = bestSeconds(broadbaseClient, true, runs, rows, bbBytes);
        const double sqBound = bestSeconds(sqliteClient, true, runs, rows, sqBytes);
        const double bbGet = bestSeconds(broadbaseClient, false, runs, rows, bbBytes);
        const double sqGet = bestSeconds(sqliteClient, false, runs, rows, sqBytes);
        if (bbBytes != sqBytes)
            throw std::runtime_error("the drivers read different data");

        std::printf("Fetching %ld rows of 4 text columns (%ld bytes) through unixODBC, best of %d runs\n", rows,
                    bbBytes, runs);
        std::printf("%-22s %16s %16s\n", "", "SQLBindCol", "SQLGetData");
        std::printf("%-22s %14.3f s %14.3f s\n", "Broadbase driver", bbBound, bbGet);
        std::printf("%-22s %14.3f s %14.3f s\n", "SQLite ODBC driver", sqBound, sqGet);
        std::printf("%-22s %16.2f %16.2f\n", "ratio Broadbase/SQLite", bbBound / sqBound, bbGet / sqGet);
        std::printf("goal: ratio at most 1.20\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "broadbase-fetch-bench: %s\n", e.what());
        return 1;
    }
}
