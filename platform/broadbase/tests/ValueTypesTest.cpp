// Values of each column type through unixODBC: exact numbers, integer ranges, dates and times, and
// results of prepared statements that change type from run to run.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using bbtest::Statement;
using broadbase::testing::TestServer;

class ValueTypes : public ::testing::Test {
protected:
    void SetUp() override { db.open(server.dataSource(), TestServer::user(), TestServer::password()); }

    // Runs a statement; the SQLSTATE of its failure, or "" on success.
    std::string stateOf(const std::string& sql)
    {
        Diagnostic d;
        const SQLRETURN rc = db.exec(sql, &d);
        return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA ? std::string() : d.state;
    }

    // Inserts one text through a bound parameter into a column of GENERIC.V; the SQLSTATE or "".
    std::string insertBound(const std::string& column, const std::optional<std::string>& value)
    {
        Statement s(db);
        const std::string sql = "INSERT INTO GENERIC.V (" + column + ") VALUES (?)";
        s.check(SQLPrepare(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS), "prepare");
        std::string text = value.value_or("");
        SQLLEN indicator = value ? SQL_NTS : SQL_NULL_DATA;
        SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 38, 10, text.data(), 0, &indicator);
        const SQLRETURN rc = SQLExecute(s.h);
        return SQL_SUCCEEDED(rc) ? std::string() : s.diag().state;
    }

    // Writes into the storage directly, as an earlier server, which checked less, may have stored it.
    void storeDirectly(const std::string& sql)
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((server.folder() / "broadbase.sqlite").c_str(), &raw), SQLITE_OK);
        const std::string all = "PRAGMA ignore_check_constraints = ON; " + sql;
        EXPECT_EQ(sqlite3_exec(raw, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }

    // The names of the storage's triggers.
    std::vector<std::string> storedTriggers()
    {
        sqlite3* raw = nullptr;
        std::vector<std::string> names;
        if (sqlite3_open_v2((server.folder() / "broadbase.sqlite").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name", -1, &stmt,
                               nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW)
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(raw);
        return names;
    }

    TestServer server;
    Connection db;
};

// A value written into an exact column, and what it reads back as (or the failure's SQLSTATE).
struct ExactCase {
    const char* column;
    std::optional<std::string> written; // as a literal of the statement; nothing: NULL
    std::optional<std::string> stored;  // as SQL_C_CHAR text
    const char* state = "";
};

TEST_F(ValueTypes, ExactNumbersKeepEveryDigitAndTheirColumnsPrecisionAndScale)
{
    db.run("CREATE TABLE GENERIC.V (ID INTEGER, D DECIMAL(12,2), N NUMERIC(38,10), W DECIMAL(5))");
    const std::vector<ExactCase> cases = {
        {"D", "1.005", "1.01"},                     // half away from zero, not the binary 1.00499...
        {"D", "-1.005", "-1.01"},
        {"D", "2.004", "2.00"},
        {"D", "7", "7.00"},
        {"D", "0.0000001", "0.00"},                 // an exponent in the storage never shows
        {"D", "-0.004", "0.00"},
        {"D", "9999999999.994", "9999999999.99"},   // the largest value with its ten digits before the point
        {"D", "-9999999999.99", "-9999999999.99"},
        {"D", "9999999999.995", std::nullopt, "22003"}, // rounds up to eleven digits
        {"D", "12345678901234567890.123", std::nullopt, "22003"},
        {"D", "'abc'", std::nullopt, "22018"},
        {"D", "''", std::nullopt, "22018"},
        {"D", std::nullopt, std::nullopt},
        {"N", "1234567890123456789012345678.0123456789", "1234567890123456789012345678.0123456789"},
        {"N", "-1234567890123456789012345678.01234567895", "-1234567890123456789012345678.0123456790"},
        {"N", "0.0000001", "0.0000001000"},
        {"N", "1e-7", "0.0000001000"},
        {"N", "12345678901234567890123456789", std::nullopt, "22003"},
        {"W", "99999", "99999"},
        {"W", "99999.5", std::nullopt, "22003"},
        {"W", "-12.5", "-13"},
    };
    int id = 0;
    for (const ExactCase& c : cases) {
        for (bool bound : {false, true}) {
            SCOPED_TRACE(std::string(c.column) + " " + c.written.value_or("NULL") + (bound ? " bound" : " literal"));
            ++id;
            std::string state;
            if (bound) {
                std::optional<std::string> text = c.written;
                if (text && text->front() == '\'')
                    text = text->substr(1, text->size() - 2);
                state = insertBound(c.column, text);
                if (state.empty())
                    db.run("UPDATE GENERIC.V SET ID = " + std::to_string(id) + " WHERE ID IS NULL");
            } else {
                state = stateOf("INSERT INTO GENERIC.V (ID, " + std::string(c.column) + ") VALUES ("
                                + std::to_string(id) + ", " + c.written.value_or("NULL") + ")");
            }
            EXPECT_EQ(state, c.state);
            if (*c.state != '\0')
                continue;
            EXPECT_EQ(db.query("SELECT " + std::string(c.column) + " FROM GENERIC.V WHERE ID = " + std::to_string(id)),
                      (std::vector<Row>{{c.stored}}));
        }
    }
    // an update is held to the same rules
    EXPECT_EQ(stateOf("UPDATE GENERIC.V SET D = D * 100000000000 WHERE ID = 1"), "22003");
    db.run("UPDATE GENERIC.V SET D = D / 3 WHERE ID = 1");
    EXPECT_EQ(db.query("SELECT D FROM GENERIC.V WHERE ID = 1"), (std::vector<Row>{{"0.34"}}));
}

TEST_F(ValueTypes, ExactNumbersCompareAndSortByValueAndConvertToEveryCType)
{
    db.run("CREATE TABLE GENERIC.V (D DECIMAL(12,2), N NUMERIC(30,4))");
    db.run("INSERT INTO GENERIC.V VALUES (10.5, '-123456789012345678901234.5678')");
    db.run("INSERT INTO GENERIC.V VALUES (9.75, 2)");
    db.run("INSERT INTO GENERIC.V VALUES (-100, 0.0001)");
    EXPECT_EQ(db.query("SELECT D FROM GENERIC.V WHERE D > 9.8 OR D = -100 ORDER BY D"),
              (std::vector<Row>{{"-100.00"}, {"10.50"}}));
    EXPECT_EQ(db.query("SELECT max(D), min(N) FROM GENERIC.V"),
              (std::vector<Row>{{"10.50", "-123456789012345678901234.5678"}}));

    Statement s(db);
    // each column once per C type: a value is read once
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT D, N, D, D, N FROM GENERIC.V ORDER BY D DESC", SQL_NTS), "query");
    struct Described {
        SQLSMALLINT type;
        SQLULEN size;
        SQLSMALLINT digits;
    };
    const Described expected[] = {{SQL_DECIMAL, 12, 2}, {SQL_NUMERIC, 30, 4}};
    for (SQLUSMALLINT c = 1; c <= 2; ++c) {
        SQLSMALLINT type = 0, digits = 0;
        SQLULEN size = 0;
        SQLDescribeCol(s.h, c, nullptr, 0, nullptr, &type, &size, &digits, nullptr);
        EXPECT_EQ(type, expected[c - 1].type);
        EXPECT_EQ(size, expected[c - 1].size);
        EXPECT_EQ(digits, expected[c - 1].digits);
    }
    s.check(SQLFetch(s.h), "fetch");
    SQL_NUMERIC_STRUCT numeric{};
    SQLLEN ind = 0;
    ASSERT_EQ(SQLGetData(s.h, 1, SQL_C_NUMERIC, &numeric, sizeof numeric, &ind), SQL_SUCCESS);
    EXPECT_EQ(numeric.precision, 12);
    EXPECT_EQ(numeric.scale, 2);
    EXPECT_EQ(numeric.sign, 1);
    EXPECT_EQ(numeric.val[0] | numeric.val[1] << 8, 1050);
    ASSERT_EQ(SQLGetData(s.h, 2, SQL_C_NUMERIC, &numeric, sizeof numeric, &ind), SQL_SUCCESS);
    EXPECT_EQ(numeric.sign, 0);
    EXPECT_EQ(numeric.scale, 4);
    unsigned __int128 magnitude = 0;
    for (int i = 15; i >= 0; --i)
        magnitude = magnitude << 8 | numeric.val[i];
    EXPECT_TRUE(magnitude == static_cast<unsigned __int128>(1234567890123456789ULL) * 1000000000ULL + 12345678ULL);
    double real = 0;
    EXPECT_EQ(SQLGetData(s.h, 3, SQL_C_DOUBLE, &real, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(real, 10.5);
    SQLINTEGER whole = 0;
    EXPECT_EQ(SQLGetData(s.h, 4, SQL_C_SLONG, &whole, 0, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(s.diag().state, "01S07");
    EXPECT_EQ(whole, 10);
    SQLBIGINT big = 0;
    EXPECT_EQ(SQLGetData(s.h, 5, SQL_C_SBIGINT, &big, 0, &ind), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22003");
    s.check(SQLFetch(s.h), "fetch");
    EXPECT_EQ(SQLGetData(s.h, 4, SQL_C_SLONG, &whole, 0, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(whole, 9);
    char text[64];
    EXPECT_EQ(SQLGetData(s.h, 5, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_STREQ(text, "2.0000");

    // an SQL_NUMERIC_STRUCT as a parameter: -0.0105 with scale 4
    Statement insert(db);
    insert.check(SQLPrepare(insert.h, (SQLCHAR*)"INSERT INTO GENERIC.V (D, N) VALUES (?, ?)", SQL_NTS), "prepare");
    SQL_NUMERIC_STRUCT in{};
    in.precision = 5;
    in.scale = 4;
    in.sign = 0;
    in.val[0] = 105;
    SQLLEN inInd = sizeof in;
    SQLBindParameter(insert.h, 1, SQL_PARAM_INPUT, SQL_C_NUMERIC, SQL_DECIMAL, 5, 4, &in, sizeof in, &inInd);
    SQLBindParameter(insert.h, 2, SQL_PARAM_INPUT, SQL_C_NUMERIC, SQL_NUMERIC, 5, 4, &in, sizeof in, &inInd);
    insert.check(SQLExecute(insert.h), "execute");
    EXPECT_EQ(db.query("SELECT D, N FROM GENERIC.V WHERE N < 0 AND N > -1"), (std::vector<Row>{{"-0.01", "-0.0105"}}));
}

// Every form of INSERT stores an exact column's value rounded, and refuses one that is too long or
// no number, without a trigger after each insert (which the storage would build into every INSERT
// statement it prepares), also where the column has a default of its own.
TEST_F(ValueTypes, EveryFormOfInsertRoundsExactNumbersWithoutATriggerPerRow)
{
    db.run("CREATE TABLE GENERIC.E (ID INTEGER, D DECIMAL(12,2), N NUMERIC(5,3), X NUMERIC(38,10))");
    db.run("CREATE TABLE GENERIC.F (ID INTEGER, D DECIMAL(12,2) DEFAULT 1.005)");
    EXPECT_EQ(storedTriggers(), std::vector<std::string>{});

    db.run("INSERT INTO GENERIC.E VALUES (1, 1.005, 2.0005, 0.1 + 0.2)");
    db.run("insert into generic.e (N, id, \"D\") values ('-0.0004', 2, 7), (1e-1, 3, -1.005);");
    db.run("INSERT INTO GENERIC.E (ID, D, N) SELECT ID + 10, D / 3, N * 2 FROM GENERIC.E WHERE ID = 1");
    db.run("INSERT INTO GENERIC.E (D, ID) SELECT * FROM (SELECT -9999999999.994, 20) AS T");
    db.run("INSERT INTO GENERIC.E (ID) VALUES (21)");
    db.run("INSERT INTO GENERIC.E (ID, D) VALUES (23, 0.5) UNION ALL SELECT 24, 2.345");
    {
        Statement s(db);
        s.check(SQLPrepare(s.h, (SQLCHAR*)"INSERT INTO GENERIC.E (N, ID) VALUES (?, ?)", SQL_NTS), "prepare");
        char n[] = "0.0125";
        SQLINTEGER id = 22;
        SQLLEN nts = SQL_NTS, size = sizeof id;
        SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_NUMERIC, 5, 3, n, 0, &nts);
        SQLBindParameter(s.h, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &size);
        s.check(SQLExecute(s.h), "execute");
    }
    EXPECT_EQ(db.query("SELECT ID, D, N, X FROM GENERIC.E ORDER BY ID"),
              (std::vector<Row>{{"1", "1.01", "2.001", "0.3000000000"},
                                {"2", "7.00", "0.000", std::nullopt},
                                {"3", "-1.01", "0.100", std::nullopt},
                                {"11", "0.34", "4.002", std::nullopt},
                                {"20", "-9999999999.99", std::nullopt, std::nullopt},
                                {"21", std::nullopt, std::nullopt, std::nullopt},
                                {"22", std::nullopt, "0.013", std::nullopt},
                                {"23", "0.50", std::nullopt, std::nullopt},
                                {"24", "2.35", std::nullopt, std::nullopt}}));

    // too many digits, no number: the same failures in every form, and nothing stored
    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO GENERIC.E VALUES (30, 12345678901, 0, 0)", "22003"},
        {"INSERT INTO GENERIC.E (ID, N) VALUES (31, 1), (32, 99.9995)", "22003"},
        {"INSERT INTO GENERIC.E (ID, D) VALUES (33, 'abc')", "22018"},
        {"INSERT INTO GENERIC.E (ID, N) SELECT 34, 'x'", "22018"},
        {"INSERT INTO GENERIC.E (ID, N) SELECT ID + 35, 100 FROM GENERIC.E WHERE ID = 1", "22003"},
        {"INSERT INTO GENERIC.E (ID, D) VALUES (36)", "21S01"},
        {"INSERT INTO GENERIC.E (ID, D) SELECT 37", "21S01"},
    };
    for (const auto& [statement, state] : refused)
        EXPECT_EQ(stateOf(statement), state) << statement;
    EXPECT_EQ(db.query("SELECT count(*) FROM GENERIC.E WHERE ID >= 30"), (std::vector<Row>{{"0"}}));

    // the default of an exact column is rounded too
    db.run("INSERT INTO GENERIC.F (ID) VALUES (1)");
    db.run("INSERT INTO GENERIC.F DEFAULT VALUES");
    EXPECT_EQ(db.query("SELECT D FROM GENERIC.F"), (std::vector<Row>{{"1.01"}, {"1.01"}}));

    // a table made again with other columns is known by its new ones
    db.run("DROP TABLE GENERIC.F");
    db.run("CREATE TABLE GENERIC.F (D NUMERIC(5,1), ID INTEGER)");
    db.run("INSERT INTO GENERIC.F VALUES (1.25, 2)");
    EXPECT_EQ(db.query("SELECT D, ID FROM GENERIC.F"), (std::vector<Row>{{"1.3", "2"}}));
}

// A write of an exact column: a statement with {v} where the value goes (or a parameter), and the
// ID of the row it writes.
struct WriteForm {
    const char* statement;
    int id;
    bool bound = false;
};

// A value written, and what the column stores and the statement returns (or the failure).
struct WrittenValue {
    const char* literal;
    std::optional<std::string> stored;
    const char* state = "";
};

// Whatever writes an exact column, the column holds its value rounded, and RETURNING shows what it
// holds. Columns named as the storage's own row number do not change this.
TEST_F(ValueTypes, EveryWriteOfAnExactColumnStoresAndReturnsTheRoundedValueOrIsRefused)
{
    const WriteForm forms[] = {
        {"INSERT INTO GENERIC.W (ID, A, B) VALUES (2, {v}, 'i') RETURNING A", 2},
        {"INSERT INTO GENERIC.W (ID, A, B) VALUES (2, ({v}), 'i') RETURNING A", 2},
        {"INSERT INTO GENERIC.W (ID, A, B) SELECT 2, {v}, 'i' RETURNING A", 2},
        {"INSERT INTO GENERIC.W (ID, A) VALUES (2, ?) RETURNING A", 2, true},
        {"UPDATE GENERIC.W SET A = {v} WHERE ID = 1 RETURNING A", 1},
        {"UPDATE GENERIC.W SET A = ({v}) RETURNING A", 1},
        {"UPDATE GENERIC.W SET (A, B) = ({v}, 'u') WHERE ID = 1 RETURNING A", 1},
        {"UPDATE GENERIC.W SET B = 'u', A = ? RETURNING A", 1, true},
        {"INSERT INTO GENERIC.W (ID, A) VALUES (1, 0) ON CONFLICT (ID) DO UPDATE SET A = {v} RETURNING A", 1},
        {"INSERT INTO GENERIC.W (ID, A) VALUES (1, 0) ON CONFLICT (ID) DO UPDATE SET (B, A) = ('u', {v}) RETURNING A", 1},
        {"UPDATE GENERIC.W SET (B, A) = (SELECT 'u', {v}) RETURNING A", 1},
    };
    const WrittenValue values[] = {
        {"1.005", "1.01"},
        {"-1.005", "-1.01"},
        {"'1e3'", "1000.00"},
        {"9999.99499999999999999", "9999.99"},
        {"-0.004", "0.00"},
        {"7", "7.00"},
        {"NULL", std::nullopt},
        {"'abc'", std::nullopt, "22018"},
        {"9999.995", std::nullopt, "22003"},
        {"'1.5e4'", std::nullopt, "22003"},
    };
    const char* tables[] = {
        "CREATE TABLE GENERIC.W (ID INTEGER PRIMARY KEY, A DECIMAL(6,2), B VARCHAR(5))",
        "CREATE TABLE GENERIC.W (\"rowid\" VARCHAR(5), oid INTEGER, _rowid_ INTEGER, ID INTEGER PRIMARY KEY, "
        "A DECIMAL(6,2), B VARCHAR(5))",
    };
    for (const char* table : tables) {
        db.run(table);
        for (const WriteForm& form : forms) {
            for (const WrittenValue& value : values) {
                std::string sql = form.statement;
                if (const std::size_t at = sql.find("{v}"); at != std::string::npos)
                    sql.replace(at, 3, value.literal);
                SCOPED_TRACE(std::string(table).substr(0, 40) + ": " + sql + (form.bound ? std::string(" with ") + value.literal : ""));
                db.run("DELETE FROM GENERIC.W");
                db.run("INSERT INTO GENERIC.W (ID, A, B) VALUES (1, 0, 'x')");

                Statement s(db);
                s.check(SQLPrepare(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS), "prepare");
                std::string text = value.literal;
                if (text.front() == '\'')
                    text = text.substr(1, text.size() - 2);
                SQLLEN indicator = std::string(value.literal) == "NULL" ? SQL_NULL_DATA : SQL_NTS;
                if (form.bound)
                    SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, text.data(), 0, &indicator);
                const SQLRETURN rc = SQLExecute(s.h);
                const std::string state = value.state;
                EXPECT_EQ(SQL_SUCCEEDED(rc) ? std::string() : s.diag().state, state) << s.diag().message;
                if (state.empty() && SQL_SUCCEEDED(rc)) {
                    EXPECT_EQ(s.rows(), (std::vector<Row>{{value.stored}}));
                    EXPECT_EQ(db.query("SELECT A FROM GENERIC.W WHERE ID = " + std::to_string(form.id)),
                              (std::vector<Row>{{value.stored}}));
                } else {
                    EXPECT_EQ(db.query("SELECT ID, A, B FROM GENERIC.W"), (std::vector<Row>{{"1", "0.00", "x"}}));
                }
            }
        }
        db.run("DROP TABLE GENERIC.W");
    }
}

// A query's row given to a list of columns is rounded in the statement, as every other write is:
// each exact column of the list receives its item rounded to its scale, whatever the query computes
// or reads, and RETURNING shows what is stored. An item that the column cannot hold is refused, and
// nothing is stored.
TEST_F(ValueTypes, AQuerysRowGivenToAListOfColumnsIsRoundedInTheStatement)
{
    db.run("CREATE TABLE GENERIC.Q (ID INTEGER PRIMARY KEY, A DECIMAL(10,2), N INTEGER, M NUMERIC(38,4))");
    db.run("CREATE TABLE GENERIC.QB (ID INTEGER, B DECIMAL(12,4))");
    db.run("INSERT INTO GENERIC.QB VALUES (1, 3.14159), (2, -2.005), (3, 0.125)");
    struct RowWrite {
        const char* statement;    // writes row 1 and returns its A, N, M
        std::optional<Row> stored; // nothing: refused
        const char* state = "";
    };
    const RowWrite cases[] = {
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 1, 2) WHERE ID = 1 RETURNING A, N, M", Row{"1.00", "2", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 1.5, 2) RETURNING A, N, M", Row{"1.50", "2", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A) = (SELECT 7) RETURNING A, N, M", Row{"7.00", "0", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT B, ID FROM GENERIC.QB WHERE ID = 2) RETURNING A, N, M",
         Row{"-2.01", "2", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT A * 2, 3 FROM GENERIC.Q WHERE ID = 1) RETURNING A, N, M",
         Row{"2.50", "3", std::nullopt}},
        {"UPDATE GENERIC.Q AS q SET (N, A) = (SELECT b.ID, b.B / 3 FROM GENERIC.QB b WHERE b.ID = q.ID) "
         "RETURNING A, N, M",
         Row{"1.05", "1", std::nullopt}},
        {"UPDATE GENERIC.Q AS q SET (N, A) = (SELECT * FROM GENERIC.QB b WHERE b.ID = q.ID) RETURNING A, N, M",
         Row{"3.14", "1", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT B, ID FROM GENERIC.QB ORDER BY B DESC) RETURNING A, N, M",
         Row{"3.14", "1", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 0.125, 8 UNION ALL SELECT 9, 9) RETURNING A, N, M",
         Row{"0.13", "8", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = ((VALUES (-0.375, 4))) RETURNING A, N, M", Row{"-0.38", "4", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT b.B, 5) FROM GENERIC.QB b WHERE b.ID = 3 RETURNING A, N, M",
         Row{"0.13", "5", std::nullopt}},
        {"UPDATE GENERIC.Q SET (M) = (SELECT 12345678901234567890.12345) RETURNING A, N, M",
         Row{"1.25", "0", "12345678901234567890.1235"}},
        {"INSERT INTO GENERIC.Q (ID) VALUES (1) ON CONFLICT (ID) DO UPDATE SET (A, N) = (SELECT 2.375, 6) "
         "RETURNING A, N, M",
         Row{"2.38", "6", std::nullopt}},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 123456789.5, 2) RETURNING A, N, M", std::nullopt, "22003"},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 99999999.999, 2) RETURNING A, N, M", std::nullopt, "22003"},
        {"UPDATE GENERIC.Q SET (N, A) = (SELECT ID, B * 1e8 FROM GENERIC.QB WHERE ID = 1) RETURNING A, N, M",
         std::nullopt, "22003"},
        {"UPDATE GENERIC.Q SET (A) = (SELECT 'abc') RETURNING A, N, M", std::nullopt, "22018"},
        {"UPDATE GENERIC.Q SET (A, N) = (SELECT 1, 2, 3) RETURNING A, N, M", std::nullopt, "42000"},
        {"UPDATE GENERIC.Q AS q SET (A, N) = (SELECT b.B FROM GENERIC.QB b WHERE b.ID = q.ID)", std::nullopt, "42000"},
    };
    for (const RowWrite& c : cases) {
        SCOPED_TRACE(c.statement);
        db.run("DELETE FROM GENERIC.Q");
        db.run("INSERT INTO GENERIC.Q (ID, A, N) VALUES (1, 1.25, 0)");
        Statement s(db);
        const SQLRETURN rc = SQLExecDirect(s.h, (SQLCHAR*)c.statement, SQL_NTS);
        EXPECT_EQ(SQL_SUCCEEDED(rc) ? std::string() : s.diag().state, c.state) << s.diag().message;
        if (c.stored && SQL_SUCCEEDED(rc)) {
            EXPECT_EQ(s.rows(), std::vector<Row>{*c.stored});
        }
        EXPECT_EQ(db.query("SELECT A, N, M FROM GENERIC.Q"),
                  (std::vector<Row>{c.stored.value_or(Row{"1.25", "0", std::nullopt})}));
    }
}

// A foreign key's cascade writes the child's column where no statement of the server hands it its
// value, so the column's guard decides: a value not in the column's stored text (rounded to the
// column's scale and written with that many digits) is refused and the whole update with it; one
// that is goes through.
TEST_F(ValueTypes, AForeignKeysCascadeIntoAnExactColumnIsGuarded)
{
    db.run("CREATE TABLE GENERIC.FP (K DECIMAL(6,2) PRIMARY KEY)");
    db.run("CREATE TABLE GENERIC.FC (ID INTEGER, K DECIMAL(6,1) REFERENCES GENERIC.FP (K) ON UPDATE CASCADE)");
    db.run("CREATE TABLE GENERIC.FS (ID INTEGER, K DECIMAL(8,2) REFERENCES GENERIC.FP (K) ON UPDATE CASCADE)");
    db.run("INSERT INTO GENERIC.FP VALUES (1.5), (3)");
    db.run("INSERT INTO GENERIC.FC VALUES (1, 1.5)");
    db.run("INSERT INTO GENERIC.FS VALUES (1, 3)");
    for (const char* value : {"2.25", "2.5"}) {
        SCOPED_TRACE(value);
        Diagnostic d;
        EXPECT_FALSE(SQL_SUCCEEDED(db.exec(std::string("UPDATE GENERIC.FP SET K = ") + value + " WHERE K = 1.5", &d)));
        EXPECT_EQ(d.state, "22003");
        EXPECT_NE(d.message.find("Numeric value not rounded to the scale for column K of type DECIMAL(6,1)"),
                  std::string::npos)
            << d.message;
        EXPECT_EQ(db.query("SELECT K FROM GENERIC.FP ORDER BY K"), (std::vector<Row>{{"1.50"}, {"3.00"}}));
        EXPECT_EQ(db.query("SELECT K FROM GENERIC.FC"), (std::vector<Row>{{"1.5"}}));
    }
    db.run("UPDATE GENERIC.FP SET K = 4.375 WHERE K = 3");
    EXPECT_EQ(db.query("SELECT K FROM GENERIC.FS"), (std::vector<Row>{{"4.38"}}));
}

// The default of an exact column is stored rounded when the table is made, so that a row taking it
// holds and returns it so; one that is no number fitting the column is refused then, not by every
// INSERT after. A table's own conflict clause, which would let a write skip what keeps the column
// so, is refused.
TEST_F(ValueTypes, ExactDefaultsAreRoundedWhenTheTableIsMadeAndConflictClausesRefused)
{
    db.run("CREATE TABLE GENERIC.D (ID INTEGER, A DECIMAL(12,2) DEFAULT 1.005, N NUMERIC(38,4) DEFAULT "
           "(12345678901234567890.1235), M DECIMAL(6,2) DEFAULT '1e3')");
    EXPECT_EQ(db.query("INSERT INTO GENERIC.D DEFAULT VALUES RETURNING A, N, M"),
              (std::vector<Row>{{"1.01", "12345678901234567890.1235", "1000.00"}}));
    EXPECT_EQ(db.query("INSERT INTO GENERIC.D (ID) VALUES (2) RETURNING A, N, M"),
              (std::vector<Row>{{"1.01", "12345678901234567890.1235", "1000.00"}}));
    EXPECT_EQ(db.query("SELECT A, N, M FROM GENERIC.D WHERE ID = 2"),
              (std::vector<Row>{{"1.01", "12345678901234567890.1235", "1000.00"}}));
    const std::pair<const char*, const char*> refused[] = {
        {"CREATE TABLE GENERIC.R (A DECIMAL(12,2) DEFAULT 'abc')", "22018"},
        {"CREATE TABLE GENERIC.R (A DECIMAL(4,2) DEFAULT 100)", "22003"},
        {"CREATE TABLE GENERIC.R (A DECIMAL(4,2) DEFAULT (1 + 1))", "42000"},
        {"CREATE TABLE GENERIC.R (ID INTEGER, A DECIMAL(6,2) UNIQUE ON CONFLICT IGNORE)", "42000"},
        {"CREATE TABLE GENERIC.R (ID INTEGER PRIMARY KEY ON CONFLICT REPLACE, A DECIMAL(6,2))", "42000"},
    };
    for (const auto& [statement, state] : refused)
        EXPECT_EQ(stateOf(statement), state) << statement;
    EXPECT_EQ(stateOf("SELECT * FROM GENERIC.R"), "42S02");
}

// A column holds values as its type is described to clients: a type the server does not have is
// refused, and bytes stay the text they were given as.
TEST_F(ValueTypes, ColumnsHoldValuesAsTheirTypeIsDescribed)
{
    for (const char* type : {"STRING", "JSON", "UUID", "BOOLEAN"}) {
        EXPECT_EQ(stateOf(std::string("CREATE TABLE GENERIC.S (ID INTEGER, A ") + type + ")"), "42000") << type;
        EXPECT_EQ(stateOf("SELECT * FROM GENERIC.S"), "42S02");
    }
    db.run("CREATE TABLE GENERIC.S (ID INTEGER, X VARBINARY(10))");
    db.run("INSERT INTO GENERIC.S VALUES (1, '0123'), (2, '1e5')");
    EXPECT_EQ(db.query("SELECT typeof(X), length(X), hex(X) FROM GENERIC.S ORDER BY ID"),
              (std::vector<Row>{{"text", "4", "30313233"}, {"text", "3", "316535"}}));
}

// A long number compared with an exact column through a view keeps its every digit, as with the
// table itself.
TEST_F(ValueTypes, LongNumbersCompareWithExactColumnsThroughAView)
{
    db.run("CREATE TABLE GENERIC.L (ID INTEGER, A NUMERIC(38,4))");
    db.run("INSERT INTO GENERIC.L VALUES (1, 12345678901234567890.1235), (2, 12345678901234567890.1234)");
    db.run("CREATE VIEW GENERIC.LV AS SELECT ID, A, A AS B FROM GENERIC.L");
    for (const char* from : {"GENERIC.L", "GENERIC.LV"}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(db.query(std::string("SELECT ID FROM ") + from + " WHERE A = 12345678901234567890.1235"),
                  (std::vector<Row>{{"1"}}));
        EXPECT_EQ(db.query(std::string("SELECT ID FROM ") + from + " WHERE A < (12345678901234567890.1235)"),
                  (std::vector<Row>{{"2"}}));
    }
    EXPECT_EQ(db.query("SELECT ID FROM GENERIC.LV WHERE B IN (12345678901234567890.1234)"), (std::vector<Row>{{"2"}}));
}

// A table made by an earlier server keeps its trigger after each insert; the value that reaches it
// is rounded already and stays as it is, and the trigger is dropped with the table.
TEST_F(ValueTypes, ExactColumnsOfTablesWithAnInsertTriggerStillRound)
{
    db.run("CREATE TABLE GENERIC.OLD (ID INTEGER, D DECIMAL(12,2))");
    storeDirectly(R"(CREATE TRIGGER IF NOT EXISTS "GENERIC.OLD#exact insert" AFTER INSERT ON "GENERIC.OLD" FOR EACH ROW )"
                  R"(WHEN NEW."D" IS NOT bb_decimal(NEW."D", 12, 2, 'D') COLLATE BINARY BEGIN UPDATE "GENERIC.OLD" )"
                  R"(SET "D" = bb_decimal("D", 12, 2, 'D') WHERE rowid = NEW.rowid; END)");
    db.run("INSERT INTO GENERIC.OLD VALUES (1, 1.005)");
    db.run("INSERT INTO GENERIC.OLD (ID, D) SELECT 2, '-0.50'");
    EXPECT_EQ(stateOf("INSERT INTO GENERIC.OLD VALUES (3, 99999999999)"), "22003");
    EXPECT_EQ(db.query("SELECT D FROM GENERIC.OLD ORDER BY ID"), (std::vector<Row>{{"1.01"}, {"-0.50"}}));
    // its trigger goes with it
    EXPECT_EQ(stateOf("DROP TABLE GENERIC.OLD"), "");
    EXPECT_EQ(storedTriggers(), std::vector<std::string>{});
}

// Tables made before exact numbers were kept as texts hold them as binary numbers; they still open
// and show their values in plain digits.
// What keeps a table's exact numbers goes with the table: it can be dropped and made again.
TEST_F(ValueTypes, ATableWithExactColumnsCanBeDroppedAndMadeAgain)
{
    for (int round = 0; round < 2; ++round) {
        db.run("CREATE TABLE GENERIC.V (ID INTEGER, D DECIMAL(12,2))");
        db.run("INSERT INTO GENERIC.V VALUES (1, 1.005)");
        EXPECT_EQ(stateOf("DROP TABLE GENERIC.V"), "") << "round " << round;
        EXPECT_EQ(stateOf("SELECT * FROM GENERIC.V"), "42S02");
    }
}

TEST_F(ValueTypes, ExactColumnsOfEarlierTablesReadInPlainDigits)
{
    storeDirectly("CREATE TABLE \"GENERIC.OLD\" (D DECIMAL(12,2)); "
                  "INSERT INTO \"GENERIC.OLD\" VALUES (0.0000001), (1.5), (12345678), (NULL)");
    EXPECT_EQ(db.query("SELECT D FROM GENERIC.OLD"),
              (std::vector<Row>{{"0.0000001"}, {"1.50"}, {"12345678.00"}, {std::nullopt}}));
}

// Every quoting of names that the storage reads (double quotes, brackets, backticks) names the
// table and its columns in every form that writes a row, so exact columns get only values they
// hold; a text in single quotes is no name, and the ways of writing a row that the server does not
// have are refused.
TEST_F(ValueTypes, ExactColumnsHoldOnlyTheirValuesWhateverQuotingNamesThem)
{
    db.run("CREATE TABLE WHSCOM12.BR (ID INTEGER PRIMARY KEY, A DECIMAL(5,2))");
    struct Quoting {
        const char* table;
        const char* id;
        const char* a;
    };
    const Quoting quotings[] = {{"WHSCOM12.BR", "ID", "A"},
                                {"\"WHSCOM12\".\"BR\"", "\"ID\"", "\"A\""},
                                {"WHSCOM12.BR", "[ID]", "[A]"},
                                {"WHSCOM12.BR", "`ID`", "`A`"},
                                {"[WHSCOM12].[BR]", "[ID]", "[A]"},
                                {"`whscom12`.[br]", "`id`", "[a]"}};
    std::vector<Row> expected;
    int base = 0;
    for (const Quoting& q : quotings) {
        SCOPED_TRACE(q.table);
        base += 10;
        auto id = [&](int n) { return std::to_string(base + n); };
        const std::string into = std::string("INSERT INTO ") + q.table + " (" + q.id + ", " + q.a + ") ";
        EXPECT_EQ(stateOf(into + "VALUES (" + id(1) + ", 9.999)"), "");
        EXPECT_EQ(db.query("SELECT A FROM WHSCOM12.BR WHERE ID = " + id(1)), (std::vector<Row>{{"10.00"}}));
        EXPECT_EQ(stateOf(into + "VALUES (" + id(4) + ", 'abc')"), "22018");
        EXPECT_EQ(stateOf(into + "VALUES (" + id(4) + ", 123456.789)"), "22003");
        EXPECT_EQ(stateOf(into + "SELECT " + id(2) + ", 1.005 UNION ALL SELECT " + id(3) + ", -2.345"), "");
        EXPECT_EQ(stateOf(into + "SELECT " + id(4) + ", 'junk' UNION ALL SELECT " + id(5) + ", 99999.999"), "22018");
        EXPECT_EQ(stateOf(into + "SELECT " + id(4) + ", 99999.999"), "22003");
        // an update, and the update of an upsert
        EXPECT_EQ(stateOf(std::string("UPDATE ") + q.table + " SET " + q.a + " = 1.999 WHERE " + q.id + " = " + id(1)), "");
        EXPECT_EQ(db.query("SELECT A FROM WHSCOM12.BR WHERE ID = " + id(1)), (std::vector<Row>{{"2.00"}}));
        EXPECT_EQ(stateOf(into + "VALUES (" + id(1) + ", 0) ON CONFLICT (" + q.id + ") DO UPDATE SET " + q.a + " = 'junk'"),
                  "22018");
        EXPECT_EQ(stateOf(into + "VALUES (" + id(1) + ", 0) ON CONFLICT (" + q.id + ") DO UPDATE SET " + q.a
                          + " = excluded." + q.a + " + 0.005"),
                  "");
        expected.insert(expected.end(), {{id(1), "0.01"}, {id(2), "1.01"}, {id(3), "-2.35"}});
    }
    const char* refused[] = {
        "INSERT INTO WHSCOM12.BR ('ID', 'A') VALUES (3, 123456.789)",
        "INSERT INTO 'WHSCOM12'.'BR' VALUES (3, 'abc')",
        "INSERT OR REPLACE INTO WHSCOM12.BR VALUES (3, 'abc')",
        "REPLACE INTO WHSCOM12.BR VALUES (3, 'abc')",
        "UPDATE OR REPLACE WHSCOM12.BR SET A = 'abc'",
        "WITH v AS (SELECT 3, 'abc') INSERT INTO WHSCOM12.BR SELECT * FROM v",
        "INSERT INTO WHSCOM12.BR WITH v AS (SELECT 3, 'abc') SELECT * FROM v",
    };
    for (const char* statement : refused)
        EXPECT_EQ(stateOf(statement), "42000") << statement;
    // every value stored is one the column holds, as a client reads it
    EXPECT_EQ(db.query("SELECT ID, A FROM WHSCOM12.BR ORDER BY ID"), expected);
}

// A number literal that a 64-bit integer holds stays that integer however many digits it has, and a
// longer one is a number too: both compare and compute as they do in the storage alone. An exact
// column takes a longer one with every digit, and compares with it so.
TEST_F(ValueTypes, LongNumberLiteralsCompareAndComputeAsNumbers)
{
    const char* expressions[] = {
        "CASE WHEN 5 > -1234567890123456789 THEN 'yes' ELSE 'no' END",
        "abs(-12345678901234567)",
        "typeof(1234567890123456789)",
        "-9223372036854775808",
        "typeof(-9223372036854775808)",
        "typeof(9223372036854775808)",
        "9223372036854775807 - 9223372036854775806",
        "1234567890123456789 % 1000",
        "1234567890123456789 = 1234567890123456788 + 1",
        "-1234567890123456789 < -1234567890123456788",
        "1234567890123456789 IN (1, 1234567890123456789)",
        "1234567890123456789 BETWEEN 1234567890123456788 AND 1234567890123456790",
        "max(5, 1234567890123456789)",
        "quote(-1234567890123456789)",
        "typeof(12345678901234567890.5)",
        "5 > -12345678901234567890.5",
        "12345678901234567890.5 > 1e19",
        "typeof(0.12345678901234567)",
        "max(5, 0.12345678901234567) < 1",
    };
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(plain, (std::string("SELECT ") + expression).c_str(), -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        const std::string alone(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        EXPECT_EQ(db.query(std::string("SELECT ") + expression), (std::vector<Row>{{alone}}));
    }
    sqlite3_close(plain);
    db.run("CREATE TABLE GENERIC.R (ID INTEGER)");
    db.run("INSERT INTO GENERIC.R VALUES (1), (2), (3)");
    EXPECT_EQ(db.query("SELECT count(*) FROM GENERIC.R WHERE ID + 0 > -1234567890123456789 AND ID < "
                       "12345678901234567890.5 AND ID > -12345678901234567890.5"),
              (std::vector<Row>{{"3"}}));

    // exact columns: a value given by VALUES, a query, SET, an upsert and a default; compared by
    // =, <, BETWEEN and IN
    db.run("CREATE TABLE GENERIC.X (ID INTEGER PRIMARY KEY, N NUMERIC(38,10), D DECIMAL(38,2) DEFAULT "
           "12345678901234567890.125)");
    db.run("INSERT INTO GENERIC.X (ID, N) VALUES (1, 1234567890123456789012345678.0123456789)");
    db.run("INSERT INTO GENERIC.X (ID, N) SELECT 2, -12345678901234567890.12345678915");
    db.run("INSERT INTO GENERIC.X (ID, N) VALUES (3, 0)");
    db.run("UPDATE GENERIC.X SET N = 98765432109876543.21 WHERE ID = 3");
    db.run("INSERT INTO GENERIC.X (ID, N) VALUES (3, 0) ON CONFLICT (ID) DO UPDATE SET D = -98765432109876543.215");
    EXPECT_EQ(db.query("SELECT ID, N, D FROM GENERIC.X ORDER BY ID"),
              (std::vector<Row>{{"1", "1234567890123456789012345678.0123456789", "12345678901234567890.13"},
                                {"2", "-12345678901234567890.1234567892", "12345678901234567890.13"},
                                {"3", "98765432109876543.2100000000", "-98765432109876543.22"}}));
    const std::pair<const char*, const char*> lookups[] = {
        {"N = 1234567890123456789012345678.0123456789", "1"},
        {"N < -12345678901234567890.1234567891", "2"},
        {"N BETWEEN 98765432109876543.2 AND 98765432109876543.22", "3"},
        {"-98765432109876543.22 = D", "3"},
        {"D IN (1, 12345678901234567890.13) AND N > 0", "1"},
    };
    for (const auto& [condition, id] : lookups)
        EXPECT_EQ(db.query(std::string("SELECT ID FROM GENERIC.X WHERE ") + condition), (std::vector<Row>{{id}}))
            << condition;
}

// A generated exact column is rounded to its scale where its value is computed; one too large for
// it is refused when the row is written, and no statement sets it.
TEST_F(ValueTypes, GeneratedExactColumnsAreRoundedWhereTheyAreComputed)
{
    db.run("CREATE TABLE WHSCOM12.G2 (A DECIMAL(10,2), C DECIMAL(4,1) AS (A*1.55), "
           "S NUMERIC(4,3) GENERATED ALWAYS AS (A / 3) STORED)");
    db.run("INSERT INTO WHSCOM12.G2 (A) VALUES (1.005)");
    db.run("INSERT INTO WHSCOM12.G2 VALUES (-2)");
    db.run("UPDATE WHSCOM12.G2 SET A = 2.5 WHERE A < 0");
    EXPECT_EQ(db.query("SELECT A, C, S FROM WHSCOM12.G2 ORDER BY A"),
              (std::vector<Row>{{"1.01", "1.6", "0.337"}, {"2.50", "3.9", "0.833"}}));
    EXPECT_EQ(db.query("SELECT count(*) FROM WHSCOM12.G2 WHERE C > 2 AND C < 3.9001"), (std::vector<Row>{{"1"}}));
    EXPECT_EQ(stateOf("INSERT INTO WHSCOM12.G2 (A) VALUES (30)"), "22003");  // S
    EXPECT_EQ(stateOf("INSERT INTO WHSCOM12.G2 (A) VALUES (700)"), "22003"); // C
    EXPECT_EQ(stateOf("UPDATE WHSCOM12.G2 SET A = 700"), "22003");
    EXPECT_EQ(stateOf("INSERT INTO WHSCOM12.G2 (A, C) VALUES (1, 2)"), "42000");
    EXPECT_EQ(stateOf("UPDATE WHSCOM12.G2 SET C = 1"), "42000");
    EXPECT_EQ(db.query("SELECT count(*) FROM WHSCOM12.G2"), (std::vector<Row>{{"2"}}));

    Statement s(db);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT C, S FROM WHSCOM12.G2", SQL_NTS), "query");
    for (SQLUSMALLINT c = 1; c <= 2; ++c) {
        SQLSMALLINT type = 0, digits = 0;
        SQLULEN size = 0;
        SQLDescribeCol(s.h, c, nullptr, 0, nullptr, &type, &size, &digits, nullptr);
        EXPECT_EQ(type, c == 1 ? SQL_DECIMAL : SQL_NUMERIC);
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(digits, c == 1 ? 1 : 3);
    }
}

struct RangeCase {
    const char* type;
    const char* value;
    bool fits;
};

TEST_F(ValueTypes, IntegerColumnsRefuseValuesOutsideTheirTypesRange)
{
    db.run("CREATE TABLE GENERIC.I (S SMALLINT, I INTEGER, B BIGINT)");
    const RangeCase cases[] = {
        {"S", "32767", true},
        {"S", "-32768", true},
        {"S", "32768", false},
        {"S", "-32769", false},
        {"I", "2147483647", true},
        {"I", "-2147483648", true},
        {"I", "2147483648", false},
        {"I", "-2147483649", false},
        {"I", "'1099511627776'", false},
        {"B", "9223372036854775807", true},
        {"B", "-9223372036854775808", true},
        {"B", "9223372036854775808", false},
        {"B", "-9223372036854775809", false},
        {"B", "1e19", false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        db.run("DELETE FROM GENERIC.I");
        EXPECT_EQ(stateOf("INSERT INTO GENERIC.I (" + std::string(c.type) + ") VALUES (" + c.value + ")"),
                  c.fits ? "" : "22003");
        if (c.fits) {
            std::string expected(c.value);
            EXPECT_EQ(db.query("SELECT " + std::string(c.type) + " FROM GENERIC.I"), (std::vector<Row>{{expected}}));
        }
        // the same value by an update of a row that holds 0
        db.run("DELETE FROM GENERIC.I");
        db.run("INSERT INTO GENERIC.I VALUES (0, 0, 0)");
        EXPECT_EQ(stateOf("UPDATE GENERIC.I SET " + std::string(c.type) + " = " + c.value), c.fits ? "" : "22003");
    }
    // 2**40 bound as a 64-bit integer parameter, as a client library binds a large number
    Statement s(db);
    s.check(SQLPrepare(s.h, (SQLCHAR*)"INSERT INTO GENERIC.I (I) VALUES (?)", SQL_NTS), "prepare");
    SQLBIGINT value = 1LL << 40;
    SQLLEN ind = 0;
    SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &value, 0, &ind);
    EXPECT_EQ(SQLExecute(s.h), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22003");
    EXPECT_EQ(db.query("SELECT count(*) FROM GENERIC.I WHERE I > 2147483647"), (std::vector<Row>{{"0"}}));
}

TEST_F(ValueTypes, APreparedQueryDescribesItsResultAfreshInEveryRun)
{
    db.run("CREATE TABLE GENERIC.ONE (X INTEGER)");
    db.run("INSERT INTO GENERIC.ONE VALUES (1)");
    Statement s(db);
    s.check(SQLPrepare(s.h, (SQLCHAR*)"SELECT ? FROM GENERIC.ONE", SQL_NTS), "prepare");
    SQLBIGINT integer = 5;
    double real = 1.5;
    char text[] = "abc";
    SQLLEN ind = 0;
    SQLLEN textInd = SQL_NTS;
    struct Run {
        SQLSMALLINT cType;
        SQLSMALLINT sqlType;
        void* value;
        SQLLEN* indicator;
        SQLSMALLINT described;
        const char* read;
    };
    const Run runs[] = {{SQL_C_SBIGINT, SQL_BIGINT, &integer, &ind, SQL_BIGINT, "5"},
                        {SQL_C_DOUBLE, SQL_DOUBLE, &real, &ind, SQL_DOUBLE, "1.5"},
                        {SQL_C_CHAR, SQL_VARCHAR, text, &textInd, SQL_VARCHAR, "abc"},
                        {SQL_C_SBIGINT, SQL_BIGINT, &integer, &ind, SQL_BIGINT, "5"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.read);
        SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, run.cType, run.sqlType, 10, 0, run.value, 0, run.indicator);
        s.check(SQLExecute(s.h), "execute");
        SQLSMALLINT type = 0;
        SQLDescribeCol(s.h, 1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, run.described);
        // read in the C type that the description calls for, as a client library does
        s.check(SQLFetch(s.h), "fetch");
        char out[32] = {};
        if (type == SQL_DOUBLE) {
            double d = 0;
            EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_DEFAULT, &d, 0, &ind), SQL_SUCCESS);
            std::snprintf(out, sizeof out, "%g", d);
        } else if (type == SQL_BIGINT) {
            SQLBIGINT n = 0;
            EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_DEFAULT, &n, 0, &ind), SQL_SUCCESS);
            std::snprintf(out, sizeof out, "%lld", static_cast<long long>(n));
        } else {
            EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_DEFAULT, out, sizeof out, &ind), SQL_SUCCESS);
        }
        EXPECT_STREQ(out, run.read);
        SQLCloseCursor(s.h);
    }
}

TEST_F(ValueTypes, DatesAndTimesTravelInTheirOwnStructures)
{
    db.run("CREATE TABLE GENERIC.E (ID INTEGER, DAY DATE, AT TIME, STAMP TIMESTAMP)");
    Statement insert(db);
    insert.check(SQLPrepare(insert.h, (SQLCHAR*)"INSERT INTO GENERIC.E VALUES (?, ?, ?, ?)", SQL_NTS), "prepare");
    SQLINTEGER id = 0;
    SQL_DATE_STRUCT day{2024, 2, 29};
    SQL_TIME_STRUCT at{23, 59, 58};
    SQL_TIMESTAMP_STRUCT stamp{1999, 12, 31, 0, 0, 1, 250000000};
    SQLLEN ind = 0;
    SQLLEN dayInd = 0;
    SQLBindParameter(insert.h, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &ind);
    SQLBindParameter(insert.h, 2, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &day, 0, &dayInd);
    SQLBindParameter(insert.h, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 8, 0, &at, 0, &ind);
    SQLBindParameter(insert.h, 4, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 29, 9, &stamp, 0, &ind);
    insert.check(SQLExecute(insert.h), "execute");
    id = 1;
    dayInd = SQL_NULL_DATA;
    insert.check(SQLExecute(insert.h), "execute");
    id = 2;
    dayInd = 0;
    day.month = 13;
    EXPECT_EQ(SQLExecute(insert.h), SQL_ERROR);
    EXPECT_EQ(insert.diag().state, "22008");
    // a text of no date, as a server that took any text stored it
    storeDirectly("INSERT INTO \"GENERIC.E\" (ID, DAY) VALUES (3, 'not a day')");

    EXPECT_EQ(db.query("SELECT DAY, AT, STAMP FROM GENERIC.E ORDER BY ID"),
              (std::vector<Row>{{"2024-02-29", "23:59:58", "1999-12-31 00:00:01.25"},
                                {std::nullopt, "23:59:58", "1999-12-31 00:00:01.25"},
                                {"not a day", std::nullopt, std::nullopt}}));

    Statement s(db);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT DAY, AT, STAMP, STAMP AS S, DAY AS D FROM GENERIC.E ORDER BY ID",
                          SQL_NTS),
            "query");
    const SQLSMALLINT types[] = {SQL_TYPE_DATE, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP};
    for (SQLUSMALLINT c = 1; c <= 3; ++c) {
        SQLSMALLINT type = 0;
        SQLDescribeCol(s.h, c, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, types[c - 1]);
    }
    s.check(SQLFetch(s.h), "fetch");
    SQL_DATE_STRUCT dayOut{};
    SQL_TIME_STRUCT atOut{};
    SQL_TIMESTAMP_STRUCT stampOut{};
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_DEFAULT, &dayOut, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, static_cast<SQLLEN>(sizeof dayOut));
    EXPECT_EQ(SQLGetData(s.h, 2, SQL_C_TYPE_TIME, &atOut, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(s.h, 3, SQL_C_TYPE_TIMESTAMP, &stampOut, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(std::memcmp(&dayOut, &(const SQL_DATE_STRUCT&)SQL_DATE_STRUCT{2024, 2, 29}, sizeof dayOut), 0);
    EXPECT_EQ(atOut.hour * 10000 + atOut.minute * 100 + atOut.second, 235958);
    EXPECT_EQ(stampOut.year, 1999);
    EXPECT_EQ(stampOut.second, 1);
    EXPECT_EQ(stampOut.fraction, 250000000u);
    // a timestamp read as a date loses its time of day, with a warning
    EXPECT_EQ(SQLGetData(s.h, 4, SQL_C_TYPE_DATE, &dayOut, 0, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(s.diag().state, "01S07");
    EXPECT_EQ(dayOut.day, 31);
    // a date read as a timestamp begins at midnight
    EXPECT_EQ(SQLGetData(s.h, 5, SQL_C_TYPE_TIMESTAMP, &stampOut, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(stampOut.month * 100 + stampOut.day + stampOut.hour + stampOut.fraction, 229u);
    s.check(SQLFetch(s.h), "fetch");
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_TYPE_DATE, &dayOut, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(ind, SQL_NULL_DATA);
    s.check(SQLFetch(s.h), "fetch");
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_TYPE_DATE, &dayOut, 0, &ind), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22018");
}

struct DateTimeCase {
    const char* column;
    const char* written; // a literal of the statement
    const char* state;   // "" when it is stored
};

// Texts for dates and times are checked on INSERT and UPDATE, literals and parameters alike: a text
// of another form is 22007, a field out of range 22008; the message names the column.
TEST_F(ValueTypes, DateAndTimeColumnsRefuseTextsThatAreNoDateOrTimeOfTheirKind)
{
    db.run("CREATE TABLE GENERIC.E (ID INTEGER, DAY DATE, AT TIME, STAMP TIMESTAMP, MOMENT DATETIME)");
    const DateTimeCase cases[] = {
        {"DAY", "'2024-02-29'", ""},
        {"DAY", "'2024-02-29 10:00:00'", ""}, // read as a date, the time of day is left out
        {"DAY", "NULL", ""},
        {"DAY", "'2023-02-29'", "22008"},
        {"DAY", "'2024-13-45'", "22008"},
        {"DAY", "'not a date'", "22007"},
        {"DAY", "''", "22007"},
        {"DAY", "'10:00:00'", "22007"},
        {"DAY", "20240229", "22007"},
        {"AT", "'23:59:59'", ""},
        {"AT", "'25:61:61'", "22008"},
        {"AT", "'12:00'", "22007"},
        {"AT", "'2024-02-29'", "22007"},
        {"STAMP", "'2024-02-29 23:59:59.123456789'", ""},
        {"STAMP", "'2024-02-29'", ""},
        {"STAMP", "'2024-02-29 24:00:00'", "22008"},
        {"STAMP", "'2024-02-29 23:59:59.1234567890'", "22007"},
        {"MOMENT", "'1999-12-31 00:00:01'", ""},
        {"MOMENT", "'yesterday'", "22007"},
    };
    for (const DateTimeCase& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.written);
        db.run("DELETE FROM GENERIC.E");
        Diagnostic d;
        const std::string insert = "INSERT INTO GENERIC.E (ID, " + std::string(c.column) + ") VALUES (1, " + c.written + ")";
        const SQLRETURN rc = db.exec(insert, &d);
        EXPECT_EQ(SQL_SUCCEEDED(rc) ? std::string() : d.state, c.state);
        if (*c.state != '\0') {
            EXPECT_NE(d.message.find("column " + std::string(c.column)), std::string::npos) << d.message;
        }
        db.run("DELETE FROM GENERIC.E");
        db.run("INSERT INTO GENERIC.E (ID) VALUES (1)");
        EXPECT_EQ(stateOf("UPDATE GENERIC.E SET " + std::string(c.column) + " = " + c.written), c.state);
    }
    // a text parameter is checked the same way
    Statement s(db);
    s.check(SQLPrepare(s.h, (SQLCHAR*)"INSERT INTO GENERIC.E (ID, DAY) VALUES (2, ?)", SQL_NTS), "prepare");
    char text[] = "2024-13-45";
    SQLLEN ind = SQL_NTS;
    SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, text, 0, &ind);
    EXPECT_EQ(SQLExecute(s.h), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22008");
    EXPECT_EQ(db.query("SELECT count(*) FROM GENERIC.E WHERE ID = 2"), (std::vector<Row>{{"0"}}));
}

// A table made before the check may hold any text: each row still reads as text as it is stored,
// and only the value that is no date fails to become a date structure.
TEST_F(ValueTypes, AStoredTextThatIsNoDateFailsAloneAndReadsAsText)
{
    storeDirectly("CREATE TABLE \"GENERIC.OLDDAYS\" (ID INTEGER, DAY DATE); "
                  "INSERT INTO \"GENERIC.OLDDAYS\" VALUES (1, '2024-01-02'), (2, '2024-13-45'), (3, ''), "
                  "(4, '2024-03-04')");
    EXPECT_EQ(db.query("SELECT DAY FROM GENERIC.OLDDAYS ORDER BY ID"),
              (std::vector<Row>{{"2024-01-02"}, {"2024-13-45"}, {""}, {"2024-03-04"}}));

    Statement s(db);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT DAY FROM GENERIC.OLDDAYS ORDER BY ID", SQL_NTS), "query");
    SQL_DATE_STRUCT day{};
    SQLLEN ind = 0;
    const SQLRETURN expected[] = {SQL_SUCCESS, SQL_ERROR, SQL_ERROR, SQL_SUCCESS};
    for (SQLRETURN rc : expected) {
        s.check(SQLFetch(s.h), "fetch");
        EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_TYPE_DATE, &day, 0, &ind), rc);
        if (rc == SQL_ERROR) {
            EXPECT_EQ(s.diag().state, "22018");
        }
    }
    EXPECT_EQ(day.year * 10000 + day.month * 100 + day.day, 20240304);
    EXPECT_EQ(SQLFetch(s.h), SQL_NO_DATA);
    // the table keeps the rules it was made with: a good row goes in as before
    EXPECT_EQ(stateOf("INSERT INTO GENERIC.OLDDAYS VALUES (5, '2024-05-06')"), "");
}

// Whatever integer type the key has, NOT NULL holds: no key is made up for a NULL.
TEST_F(ValueTypes, AnIntegerKeyThatIsNotNullRefusesNullInEveryIntegerType)
{
    const char* definitions[] = {
        "ID SMALLINT NOT NULL PRIMARY KEY, V VARCHAR(5)",
        "ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(5)",
        "ID integer not null primary key, V VARCHAR(5)",
        "ID BIGINT NOT NULL PRIMARY KEY, V VARCHAR(5)",
        "ID INTEGER NOT NULL, V VARCHAR(5), PRIMARY KEY (ID)",
        "ID INTEGER PRIMARY KEY NOT NULL, V VARCHAR(5)",
    };
    for (const char* definition : definitions) {
        SCOPED_TRACE(definition);
        db.run(std::string("CREATE TABLE GENERIC.K (") + definition + ")");
        EXPECT_EQ(stateOf("INSERT INTO GENERIC.K VALUES (NULL, 'a')"), "23000");
        EXPECT_EQ(stateOf("INSERT INTO GENERIC.K (V) VALUES ('b')"), "23000");
        db.run("INSERT INTO GENERIC.K VALUES (7, 'c')");
        EXPECT_EQ(stateOf("INSERT INTO GENERIC.K VALUES (7, 'd')"), "23000");
        EXPECT_EQ(stateOf("UPDATE GENERIC.K SET ID = NULL"), "23000");
        EXPECT_EQ(db.query("SELECT ID, V FROM GENERIC.K"), (std::vector<Row>{{"7", "c"}}));
        db.run("DROP TABLE GENERIC.K");
    }
    // the key column is still described as the type it was declared with
    db.run("CREATE TABLE GENERIC.K (ID INTEGER NOT NULL PRIMARY KEY)");
    Statement s(db);
    s.check(SQLColumns(s.h, nullptr, 0, (SQLCHAR*)"GENERIC", SQL_NTS, (SQLCHAR*)"K", SQL_NTS, nullptr, 0), "SQLColumns");
    const std::vector<Row> columns = s.rows();
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0][5], std::optional<std::string>("INTEGER"));
    EXPECT_EQ(columns[0][10], std::optional<std::string>("0")); // NULLABLE: SQL_NO_NULLS
}

} // namespace
