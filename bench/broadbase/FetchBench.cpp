// Fetches the same 200,000 rows of four text columns through unixODBC from a Broadbase server and from
// an SQLite database through Debian's SQLite ODBC driver, with the same client code, and prints the
// best time of several runs for each (the drivers taking turns run by run) and their ratio: bound
// SQL_C_CHAR columns, SQLGetData with SQL_C_CHAR and with SQL_C_WCHAR, and pyodbc's fetchall (which
// reads texts as SQL_C_WCHAR).
//
// It also prints how much the process grows while 30 sessions of each driver are open, each having
// read the whole table, and how much of that it still holds once they disconnected.
//
// Usage: broadbase-fetch-bench [ROWS] [RUNS] [SQLITE_DRIVER] [PYODBC_SCRIPT]
#include "DataSourceFiles.h"
#include "TestServer.h"

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

    enum class Reading { BoundChar, GetChar, GetWide };

    // Runs the query and reads every row; returns the rows and the characters read.
    std::pair<long, long> fetchAll(Reading reading)
    {
        SQLHSTMT s;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        check(SQLExecDirect(s, (SQLCHAR*)Query, SQL_NTS), SQL_HANDLE_STMT, s, "select");
        char values[4][64];
        SQLWCHAR wide[4][64];
        SQLLEN indicators[4] = {};
        if (reading == Reading::BoundChar) {
            for (SQLUSMALLINT c = 0; c < 4; ++c)
                SQLBindCol(s, c + 1, SQL_C_CHAR, values[c], sizeof values[c], &indicators[c]);
        }
        long rows = 0;
        long characters = 0;
        SQLRETURN rc;
        while ((rc = SQLFetch(s)) != SQL_NO_DATA) {
            check(rc, SQL_HANDLE_STMT, s, "fetch");
            for (SQLUSMALLINT c = 0; c < 4; ++c) {
                if (reading == Reading::GetChar)
                    check(SQLGetData(s, c + 1, SQL_C_CHAR, values[c], sizeof values[c], &indicators[c]),
                          SQL_HANDLE_STMT, s, "get data");
                if (reading == Reading::GetWide) {
                    check(SQLGetData(s, c + 1, SQL_C_WCHAR, wide[c], sizeof wide[c], &indicators[c]),
                          SQL_HANDLE_STMT, s, "get data");
                    indicators[c] /= sizeof(SQLWCHAR);
                }
                characters += indicators[c];
            }
            ++rows;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return {rows, characters};
    }

    // Reads every row of the table in the server, handing the client one row only.
    void readInside()
    {
        SQLHSTMT s;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s);
        check(SQLExecDirect(s, (SQLCHAR*)"SELECT count(*), max(C1), max(C2), max(C3), max(C4) FROM BENCH_ROWS", SQL_NTS),
              SQL_HANDLE_STMT, s, "select");
        while (SQLFetch(s) != SQL_NO_DATA) {
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    }

    static constexpr const char* Query = "SELECT C1, C2, C3, C4 FROM BENCH_ROWS";

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// The best seconds of each client reading all rows; the clients take turns run by run, so that
// whatever else the machine does meanwhile falls on both alike.
std::array<double, 2> bestSeconds(std::array<Client*, 2> clients, Client::Reading reading, int runs,
                                  long expectedRows, std::array<long, 2>& characters)
{
    std::array<double, 2> best{1e9, 1e9};
    for (int i = 0; i < runs; ++i) {
        for (std::size_t c = 0; c < clients.size(); ++c) {
            const Clock::time_point start = Clock::now();
            const auto [rows, read] = clients[c]->fetchAll(reading);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (rows != expectedRows)
                throw std::runtime_error("fetched " + std::to_string(rows) + " rows");
            characters[c] = read;
            best[c] = std::min(best[c], seconds);
        }
    }
    return best;
}

// The memory this process holds now (resident set), in megabytes.
double residentMegabytes()
{
    return static_cast<double>(broadbase::testing::residentBytes()) / (1024 * 1024);
}

// How much the process grows while `sessions` sessions of the data source are open, each having
// read the whole table, and how much of that it still holds after they disconnected, in megabytes.
// The memory that the process freed before is handed back to the system first, so that the
// sessions' memory is counted whole.
std::array<double, 2> sessionsMegabytes(int sessions, const std::string& dataSource, const std::string& user,
                                        const std::string& password)
{
    malloc_trim(0);
    const double before = residentMegabytes();
    std::vector<std::unique_ptr<Client>> clients;
    for (int n = 0; n < sessions; ++n) {
        clients.push_back(std::make_unique<Client>(dataSource, user, password));
        clients.back()->readInside();
    }
    const double open = residentMegabytes() - before;
    clients.clear();
    return {open, residentMegabytes() - before};
}

// pyodbc's fetchall of the query from both data sources, run by the script (in the system's Python,
// which its first line names): the best seconds of each.
std::array<double, 2> pyodbcSeconds(const std::string& script, int runs, long rows,
                                    const std::array<std::string, 2>& connectionStrings)
{
    std::string command = "'" + script + "' " + std::to_string(runs) + " " + std::to_string(rows) + " '"
                          + Client::Query + "'";
    for (const std::string& connection : connectionStrings)
        command += " '" + connection + "'";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr)
        throw std::runtime_error("cannot run " + script);
    std::array<double, 2> seconds{};
    const int read = std::fscanf(output, "%lf %lf", &seconds[0], &seconds[1]);
    if (pclose(output) != 0 || read != 2)
        throw std::runtime_error("the pyodbc benchmark failed");
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const long rows = argc > 1 ? std::stol(argv[1]) : 200000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::string sqliteDriver = argc > 3 ? argv[3] : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    const std::string pyodbcScript = argc > 4 ? argv[4] : PYODBC_FETCH_SCRIPT;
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

        struct Measure {
            const char* title;
            double goal;
            double broadbase = 0;
            double sqlite = 0;
        };
        std::array<Measure, 4> measures = {{{"SQLBindCol CHAR", 1.2},
                                            {"SQLGetData CHAR", 1.2},
                                            {"SQLGetData WCHAR", 1.0},
                                            {"pyodbc fetchall", 1.0}}};
        // the readings of the measures in C, in the same order
        const Client::Reading readings[] = {Client::Reading::BoundChar, Client::Reading::GetChar,
                                            Client::Reading::GetWide};
        long characters = 0;
        for (std::size_t m = 0; m < std::size(readings); ++m) {
            std::array<long, 2> read{};
            const std::array<double, 2> seconds =
                bestSeconds({&broadbaseClient, &sqliteClient}, readings[m], runs, rows, read);
            measures[m].broadbase = seconds[0];
            measures[m].sqlite = seconds[1];
            if (read[0] != read[1])
                throw std::runtime_error("the drivers read different data");
            characters = read[0];
        }
        const std::array<double, 2> pyodbc =
            pyodbcSeconds(pyodbcScript, runs, rows,
                          {"DSN=" + server.dataSource() + ";UID=ADMIN;PWD=secret", "DSN=BENCH_SQLITE"});
        measures[3].broadbase = pyodbc[0];
        measures[3].sqlite = pyodbc[1];

        constexpr int Sessions = 30;
        const std::array<double, 2> broadbaseMemory =
            sessionsMegabytes(Sessions, server.dataSource(), "ADMIN", "secret");
        const std::array<double, 2> sqliteMemory = sessionsMegabytes(Sessions, "BENCH_SQLITE", "", "");

        std::printf("Fetching %ld rows of 4 text columns (%ld characters) through unixODBC, best of %d runs\n", rows,
                    characters, runs);
        const auto line = [&](const char* label, auto cell) {
            std::printf("%-24s", label);
            for (const Measure& m : measures)
                cell(m);
            std::printf("\n");
        };
        line("", [](const Measure& m) { std::printf(" %18s", m.title); });
        line("Broadbase driver", [](const Measure& m) { std::printf(" %16.3f s", m.broadbase); });
        line("SQLite ODBC driver", [](const Measure& m) { std::printf(" %16.3f s", m.sqlite); });
        line("ratio Broadbase/SQLite", [](const Measure& m) { std::printf(" %18.2f", m.broadbase / m.sqlite); });
        line("goal: ratio at most", [](const Measure& m) { std::printf(" %18.2f", m.goal); });
        std::printf("\nGrowth of this process by %d sessions that each read every row (storage file %.1f MB)\n",
                    Sessions, static_cast<double>(std::filesystem::file_size(broadbase::storageFile(server.folder())))
                                  / (1024 * 1024));
        std::printf("%-24s %18s %18s\n", "", "sessions open", "after disconnect");
        std::printf("%-24s %15.1f MB %15.1f MB\n", "Broadbase driver", broadbaseMemory[0], broadbaseMemory[1]);
        std::printf("%-24s %15.1f MB %15.1f MB\n", "SQLite ODBC driver", sqliteMemory[0], sqliteMemory[1]);
        std::printf("%-24s %15.1f MB\n", "goal: Broadbase at most", 300.0);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "broadbase-fetch-bench: %s\n", e.what());
        return 1;
    }
}
