// Prepared statements that run again after another connection changed the tables they name: they
// follow the catalogue as it is when they run, as a statement prepared then would.
#include "OdbcClient.h"
#include "TestServer.h"
#include "WriterProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using bbtest::Statement;
using broadbase::testing::TestServer;

class CatalogChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.open(server.dataSource(), TestServer::user(), TestServer::password());
        other.open(server.dataSource(), TestServer::user(), TestServer::password());
    }

    // Binds the values as texts (as a client that reads them from a form) and runs the statement.
    static SQLRETURN executeWith(Statement& s, const std::vector<std::string>& values, std::vector<std::string>& kept,
                                 std::vector<SQLLEN>& indicators)
    {
        kept = values;
        indicators.assign(values.size(), SQL_NTS);
        for (std::size_t i = 0; i < kept.size(); ++i)
            SQLBindParameter(s.h, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0,
                             kept[i].data(), static_cast<SQLLEN>(kept[i].size() + 1), &indicators[i]);
        return SQLExecute(s.h);
    }

    TestServer server;
    Connection client; // prepares once and runs twice
    Connection other;  // changes the table in between
};

TEST_F(CatalogChange, APreparedInsertFollowsTheTableAsItIsWhenItRuns)
{
    struct Case {
        const char* what;
        const char* before;    // the table when the statement is prepared and first run
        const char* after;     // the table made anew by the other connection (nothing: dropped)
        const char* statement;
        std::vector<std::string> first;
        std::vector<std::string> second;
        const char* state;     // of the second run; empty: it succeeds
        const char* message;   // a part of the second run's message
        const char* select;    // the table's rows after the second run
        std::vector<Row> rows;
    };
    const char* const decimalFirst = "CREATE TABLE GENERIC.Q (A DECIMAL(10,2), B VARCHAR(20))";
    const char* const textFirst = "CREATE TABLE GENERIC.Q (B VARCHAR(20), A DECIMAL(10,2))";
    const char* const insertTwo = "INSERT INTO GENERIC.Q VALUES (?, ?)";
    const std::vector<Case> cases = {
        {"columns in another order: each value rounded for its own column", decimalFirst, textFirst, insertTwo,
         {"1.005", "x"}, {"1.999", "9.87654"}, "", "", "SELECT A, B FROM GENERIC.Q", {{"9.88", "1.999"}}},
        {"columns in another order: a text is refused by the exact column it now reaches", decimalFirst, textFirst,
         insertTwo, {"1.005", "x"}, {"7", "junk"}, "22018", "column A", "SELECT A, B FROM GENERIC.Q", {}},
        {"columns in another order: a text that now goes into the text column is taken", decimalFirst, textFirst,
         insertTwo, {"1.005", "x"}, {"abc", "1.5"}, "", "", "SELECT A, B FROM GENERIC.Q", {{"1.50", "abc"}}},
        {"another scale: rounded to it", "CREATE TABLE GENERIC.Q (A DECIMAL(10,4))",
         "CREATE TABLE GENERIC.Q (A DECIMAL(4,2))", "INSERT INTO GENERIC.Q VALUES (?)", {"1.5"}, {"12.345"}, "", "",
         "SELECT A FROM GENERIC.Q", {{"12.35"}}},
        {"another precision: too many digits are refused", "CREATE TABLE GENERIC.Q (A DECIMAL(10,4))",
         "CREATE TABLE GENERIC.Q (A DECIMAL(4,2))", "INSERT INTO GENERIC.Q VALUES (?)", {"1.5"}, {"123.4567"},
         "22003", "column A", "SELECT A FROM GENERIC.Q", {}},
        {"an exact column more between the named ones", "CREATE TABLE GENERIC.Q (B VARCHAR(20), A DECIMAL(10,2))",
         "CREATE TABLE GENERIC.Q (B VARCHAR(20), C DECIMAL(5,1) DEFAULT 2.25, A DECIMAL(10,3))",
         "INSERT INTO GENERIC.Q (B, A) VALUES (?, ?)", {"x", "1"}, {"y", "0.12345"}, "", "",
         "SELECT B, C, A FROM GENERIC.Q", {{"y", "2.3", "0.123"}}},
        {"a column more at the end: the values no longer match the columns", decimalFirst,
         "CREATE TABLE GENERIC.Q (A DECIMAL(10,2), B VARCHAR(20), C DECIMAL(5,1))", insertTwo, {"1", "x"},
         {"2", "y"}, "21S01", "", "SELECT A, B, C FROM GENERIC.Q", {}},
        {"the table dropped", decimalFirst, nullptr, insertTwo, {"1", "x"}, {"2", "y"}, "42S02",
         "Table or view GENERIC.Q does not exist", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client.run(c.before);
        Statement insert(client);
        insert.check(SQLPrepare(insert.h, (SQLCHAR*)c.statement, SQL_NTS), "prepare");
        std::vector<std::string> values;
        std::vector<SQLLEN> indicators;
        insert.check(executeWith(insert, c.first, values, indicators), "first run");
        other.run("DROP TABLE GENERIC.Q");
        if (c.after != nullptr)
            other.run(c.after);

        const SQLRETURN rc = executeWith(insert, c.second, values, indicators);
        if (*c.state == '\0') {
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << insert.diag().state << " " << insert.diag().message;
        } else {
            EXPECT_EQ(rc, SQL_ERROR);
            EXPECT_EQ(insert.diag().state, c.state) << insert.diag().message;
            EXPECT_NE(insert.diag().message.find(c.message), std::string::npos) << insert.diag().message;
        }
        if (c.select != nullptr) {
            EXPECT_EQ(other.query(c.select), c.rows);
            other.run("DROP TABLE GENERIC.Q");
        }
    }
}

TEST_F(CatalogChange, APreparedQueryDescribesTheTableAsItIsWhenItRuns)
{
    client.run("CREATE TABLE GENERIC.Q (A DECIMAL(10,4), B VARCHAR(20))");
    Statement select(client);
    select.check(SQLPrepare(select.h, (SQLCHAR*)"SELECT * FROM GENERIC.Q", SQL_NTS), "prepare");
    select.check(SQLExecute(select.h), "first run");
    SQLCloseCursor(select.h);
    other.run("DROP TABLE GENERIC.Q");
    other.run("CREATE TABLE GENERIC.Q (B VARCHAR(30), A DECIMAL(4,2), C INTEGER)");
    other.run("INSERT INTO GENERIC.Q VALUES ('x', 1.5, 7)");

    select.check(SQLExecute(select.h), "second run");
    SQLSMALLINT count = 0;
    SQLNumResultCols(select.h, &count);
    ASSERT_EQ(count, 3);
    struct Expected {
        const char* name;
        SQLSMALLINT type;
        SQLULEN size;
        SQLSMALLINT digits;
    };
    const Expected expected[] = {{"B", SQL_VARCHAR, 30, 0}, {"A", SQL_DECIMAL, 4, 2}, {"C", SQL_INTEGER, 10, 0}};
    for (SQLUSMALLINT c = 1; c <= 3; ++c) {
        char name[32] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        ASSERT_EQ(SQLDescribeCol(select.h, c, (SQLCHAR*)name, sizeof name, &nameLength, &type, &size, &digits,
                                 &nullable),
                  SQL_SUCCESS);
        EXPECT_STREQ(name, expected[c - 1].name);
        EXPECT_EQ(type, expected[c - 1].type) << name;
        EXPECT_EQ(size, expected[c - 1].size) << name;
        EXPECT_EQ(digits, expected[c - 1].digits) << name;
    }
    EXPECT_EQ(select.rows(), (std::vector<Row>{{"x", "1.50", "7"}}));
}

// The tables of the test below that stay as they are.
constexpr int OtherTables = 20;

// A session of the test below: it writes the value '1.005' into the columns A and B of GENERIC.Q,
// which the other process makes now exact, now text.
struct Writer {
    explicit Writer(int n) : number(std::to_string(n)), otherTable("GENERIC.P" + std::to_string(n % OtherTables)) {}

    // What a statement does. The table GENERIC.Q may be gone for a moment while it is made anew;
    // the other tables stay.
    enum Kind { PreparedInsert, Insert, Query, QueryOfAnotherTable, Kinds };

    Connection db;
    std::unique_ptr<Statement> insert; // prepared once, run any number of times
    std::string number;
    std::string otherTable;
    std::string value = "1.005";
    SQLLEN valueLength = SQL_NTS;
    SQLLEN numberLength = SQL_NTS;

    SQLRETURN work(Kind kind, Diagnostic& d)
    {
        switch (kind) {
        case PreparedInsert: {
            if (!insert) {
                auto prepared = std::make_unique<Statement>(db);
                const SQLRETURN rc = SQLPrepare(
                    prepared->h, (SQLCHAR*)"INSERT INTO GENERIC.Q (A, B, S) VALUES (?, ?, ?)", SQL_NTS);
                d = prepared->diag();
                if (!SQL_SUCCEEDED(rc))
                    return rc;
                for (SQLUSMALLINT p = 1; p <= 2; ++p)
                    SQLBindParameter(prepared->h, p, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, value.data(), 0,
                                     &valueLength);
                SQLBindParameter(prepared->h, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, number.data(), 0,
                                 &numberLength);
                insert = std::move(prepared);
            }
            const SQLRETURN rc = SQLExecute(insert->h);
            d = insert->diag();
            return rc;
        }
        case Insert: return db.exec("INSERT INTO GENERIC.Q (A, B, S) VALUES ('1.005', '1.005', " + number + ")", &d);
        case Query: return db.exec("SELECT A, B FROM GENERIC.Q WHERE S = " + number, &d);
        default: return db.exec("SELECT count(*) FROM " + otherTable, &d);
        }
    }
};

// Sessions that log on and work while another process drops a table and makes it anew, over and
// over, its exact column now A, now B. Meanwhile each logon succeeds, and each statement runs
// against the tables as they are then, or finds the table gone (42S02) while it is; once the other
// process has stopped, every session writes the value rounded into the exact column and unchanged
// into the text one, whatever the table looked like while the session worked. The server has other
// tables besides, as a real one has: the more tables, the longer the storage takes to read their
// definitions anew after each change.
TEST(TableRemadeMeanwhile, SessionsFollowItAndKeepNothingOfTheTableAsItWas)
{
    constexpr int Sessions = 60;
    TestServer server;
    const std::vector<std::string> definitions = {"(A DECIMAL(10,2), B VARCHAR(20), S INTEGER)",
                                                  "(A VARCHAR(20), B DECIMAL(10,2), S INTEGER)"};
    const std::vector<Row> stored[] = {{{"1.01", "1.005"}}, {{"1.005", "1.01"}}};
    Connection owner;
    owner.open(server.dataSource(), TestServer::user(), TestServer::password());
    owner.run("CREATE TABLE GENERIC.Q " + definitions[0]);
    for (int n = 0; n < OtherTables; ++n)
        owner.run("CREATE TABLE GENERIC.P" + std::to_string(n) + " " + definitions[n % 2]);

    const std::filesystem::path stop = server.folder() / "stop";
    QStringList arguments{"--remake", "GENERIC.Q", QString::fromStdString(stop.string())};
    for (const std::string& definition : definitions)
        arguments << QString::fromStdString(definition);
    std::unique_ptr<QProcess> remaker = bbtest::startWriter(server, arguments);
    while (!std::filesystem::exists(stop.string() + ".started")) {
        ASSERT_NE(remaker->state(), QProcess::NotRunning) << "the other process ended early";
        remaker->waitForFinished(5);
    }

    // Sessions log on one by one; after each logon every session runs a statement.
    std::vector<std::string> failures;
    std::vector<std::unique_ptr<Writer>> writers;
    for (int n = 0; n < Sessions; ++n) {
        auto writer = std::make_unique<Writer>(n);
        if (!SQL_SUCCEEDED(writer->db.connect(server.dataSource(), TestServer::user(), TestServer::password()))) {
            failures.push_back("logon " + writer->number + ": " + writer->db.diag().state + " "
                               + writer->db.diag().message);
            continue;
        }
        writers.push_back(std::move(writer));
        for (std::size_t w = 0; w < writers.size(); ++w) {
            const auto kind = static_cast<Writer::Kind>((w + static_cast<std::size_t>(n)) % Writer::Kinds);
            Diagnostic d;
            const SQLRETURN rc = writers[w]->work(kind, d);
            if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA && (d.state != "42S02" || kind == Writer::QueryOfAnotherTable))
                failures.push_back("session " + writers[w]->number + " kind " + std::to_string(kind) + ": " + d.state + " " + d.message);
        }
    }
    std::ofstream(stop).close();
    bbtest::expectSuccess(*remaker);

    for (std::size_t k = 0; k < definitions.size(); ++k) {
        SCOPED_TRACE(definitions[k]);
        owner.run("DROP TABLE GENERIC.Q");
        owner.run("CREATE TABLE GENERIC.Q " + definitions[k]);
        for (const auto& writer : writers) {
            for (Writer::Kind kind : {Writer::PreparedInsert, Writer::Insert}) {
                Diagnostic d;
                if (!SQL_SUCCEEDED(writer->work(kind, d)))
                    failures.push_back("at rest, session " + writer->number + ": " + d.state + " " + d.message);
            }
        }
        std::vector<Row> expected = stored[k];
        expected[0].push_back(std::to_string(2 * writers.size()));
        EXPECT_EQ(owner.query("SELECT A, B, count(*) FROM GENERIC.Q GROUP BY A, B"), expected);
    }
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i)
        ADD_FAILURE() << failures[i];
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures";
}

} // namespace
