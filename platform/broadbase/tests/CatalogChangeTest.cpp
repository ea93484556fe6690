// Prepared statements that run again after another connection changed the tables they name: they
// follow the catalogue as it is when they run, as a statement prepared then would.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bbtest::Connection;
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

} // namespace
