// Values computed in binary that go into exact and integer columns: every digit the column keeps is
// the computed one, or the statement is refused and nothing is stored; a value that is no finite
// number is refused the same way wherever it comes from.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using bbtest::Statement;
using broadbase::testing::TestServer;

class ExactArithmetic : public ::testing::Test {
protected:
    void SetUp() override { db.open(server.dataSource(), TestServer::user(), TestServer::password()); }

    TestServer server;
    Connection db;
};

std::string replaced(std::string text, const std::string& placeholder, const std::string& by)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + by.size()))
        text.replace(at, placeholder.size(), by);
    return text;
}

constexpr const char* Inexact = "Numeric value cannot be computed exactly";

// An expression over the exact or integer column A and the BIGINT column B of row 1 of GENERIC.T,
// whose A is of the given type, and what A stores when it is written there (nothing: the statement
// is refused with 22003, as a value the column's digits cannot be computed for, or with the text
// refusal). bound is the same value as the client computes it, given as a double parameter, where
// a double can carry it.
struct Computed {
    const char* type;
    const char* a;
    const char* b;
    const char* expression;
    std::optional<std::string> stored;
    std::optional<double> bound = std::nullopt;
    const char* refusal = Inexact;
};

// A statement that writes A: {e} stands for the expression, in which {A} and {B} stand for row 1's
// values; the row it writes; whether its one parameter takes the bound double.
struct WriteForm {
    const char* statement;
    const char* a;
    const char* b;
    int id;
    bool bound = false;
};

TEST_F(ExactArithmetic, ComputedValuesKeepTheirShortestDigitsOrAreRefusedWhereBinaryCannotCarryThem)
{
    const Computed cases[] = {
        // a booking reversed, or multiplied by one, stays as it was
        {"DECIMAL(18,2)", "12345678901234.56", "0", "-{A}", "-12345678901234.56", -12345678901234.56},
        {"DECIMAL(18,2)", "12345678901234.56", "0", "{A} * 1", "12345678901234.56", 12345678901234.56},
        {"DECIMAL(18,2)", "-12345678901234.56", "0", "ABS({A})", "12345678901234.56", 12345678901234.56},
        {"DECIMAL(18,2)", "12345678901234.56", "0", "{A} + 0.01", "12345678901234.57", 12345678901234.57},
        {"DECIMAL(18,2)", "-0.01", "0", "-{A}", "0.01", 0.01},
        {"DECIMAL(18,2)", "-0.01", "0", "{A} * 1", "-0.01", -0.01},
        // half away from zero, from the digits of the double, never from its binary expansion
        {"DECIMAL(18,2)", "1.00", "0", "{A} + 0.005", "1.01", 1.005},
        {"DECIMAL(18,2)", "-1.00", "0", "{A} - 0.005", "-1.01", -1.005},
        {"DECIMAL(18,2)", "0.01", "0", "{A} / 2", "0.01", 0.005},
        // below 2**45 neighbouring doubles lie 1/256 apart, within half a cent; from there 1/128
        {"DECIMAL(18,2)", "35184372088831.99", "0", "-{A}", "-35184372088831.99", -35184372088831.99},
        {"DECIMAL(18,2)", "35184372088832.01", "0", "-{A}", std::nullopt, -35184372088832.01},
        {"DECIMAL(18,2)", "1234567890123456.78", "0", "{A} + 0.01", std::nullopt, 1234567890123456.79},
        {"DECIMAL(18,2)", "1234567890123456.78", "0", "-{A}", std::nullopt, -1234567890123456.78},
        // a literal is taken as written, a computed value of that scale cannot be
        {"NUMERIC(38,20)", "0", "0", "0.1", "0.10000000000000000000"},
        {"NUMERIC(38,20)", "0.1", "0", "{A} * 2", std::nullopt, 0.2},
        // integer arithmetic within 64 bits is exact; beyond, a double keeps too few digits
        {"DECIMAL(38,0)", "12345678901234567890123456789012345678", "0", "{A} + 1", std::nullopt},
        {"DECIMAL(38,0)", "9007199254740993", "0", "{A} + 1", "9007199254740994"},
        {"DECIMAL(38,0)", "9007199254740993", "0", "{A} * 1.0", std::nullopt, 9007199254740992.0},
        {"DECIMAL(38,0)", "9007199254740991", "0", "{A} * 1.0", std::nullopt, 9007199254740991.0},
        {"DECIMAL(38,0)", "4503599627370495", "0", "{A} * 1.0", "4503599627370495", 4503599627370495.0},
        {"DECIMAL(38,0)", "0", "123", "{B} * 10", "1230", 1230.0},
        {"DECIMAL(38,0)", "0", "922337203685477580", "{B} * 10", "9223372036854775800"},
        {"DECIMAL(38,0)", "0", "9223372036854775000", "{B} * 10", std::nullopt, 92233720368547750000.0},
        {"DECIMAL(38,0)", "0", "-9223372036854775807", "{B} - 2", std::nullopt},
        // integer columns hold the same rule at their scale of 0: a binary fraction whose
        // neighbours lie a whole unit apart (from 2**52) is refused before the storage makes it a
        // whole number; integer arithmetic within 64 bits and small binary fractions are stored
        {"BIGINT", "1152921504606846977", "0", "{A} * 1.0", std::nullopt, 1152921504606846976.0},
        {"BIGINT", "9007199254740993", "0", "{A} + 0.0", std::nullopt, 9007199254740992.0},
        {"BIGINT", "9007199254740991", "0", "{A} * 1.0", std::nullopt, 9007199254740991.0},
        {"BIGINT", "-4503599627370496", "0", "{A} * 1.0", std::nullopt, -4503599627370496.0},
        {"BIGINT", "4503599627370495", "0", "{A} * 1.0", "4503599627370495", 4503599627370495.0},
        {"BIGINT", "-4503599627370495", "0", "{A} - 0.0", "-4503599627370495", -4503599627370495.0},
        {"BIGINT", "9007199254740993", "0", "{A} + 1", "9007199254740994"},
        {"BIGINT", "0", "123", "{B} * 10", "1230", 1230.0},
        {"BIGINT", "0", "922337203685477580", "{B} * 10", "9223372036854775800"},
        {"BIGINT", "12345", "0", "{A} * 1.0", "12345", 12345.0},
        {"BIGINT", "0", "4611686018427387904", "{B} * 4", std::nullopt, 18446744073709551616.0,
         "Numeric value out of range"},
        {"INTEGER", "3", "0", "{A} * 1.0", "3", 3.0},
        {"SMALLINT", "0", "-7", "{B} + 0.0", "-7", -7.0},
    };
    const char* const row1 = "(SELECT A FROM GENERIC.T WHERE ID = 1)";
    const char* const b1 = "(SELECT B FROM GENERIC.T WHERE ID = 1)";
    const WriteForm forms[] = {
        {"UPDATE GENERIC.T SET A = {e} WHERE ID = 1 RETURNING A", "A", "B", 1},
        {"UPDATE GENERIC.T SET (B, A) = (B, {e}) WHERE ID = 1 RETURNING A", "A", "B", 1},
        {"UPDATE GENERIC.T SET (B, A) = (SELECT B, {e} FROM GENERIC.T WHERE ID = 1) WHERE ID = 1 RETURNING A", "A",
         "B", 1},
        {"INSERT INTO GENERIC.T (ID, A) VALUES (2, {e}) RETURNING A", row1, b1, 2},
        {"INSERT INTO GENERIC.T (ID, A) SELECT 2, {e} FROM GENERIC.T WHERE ID = 1 RETURNING A", "A", "B", 2},
        {"INSERT INTO GENERIC.T (ID, A) VALUES (1, 0) ON CONFLICT (ID) DO UPDATE SET A = {e} RETURNING A", "A", "B", 1},
        {"INSERT INTO GENERIC.T (ID, A) VALUES (2, ?) RETURNING A", "", "", 2, true},
        {"UPDATE GENERIC.T SET A = ? WHERE ID = 1 RETURNING A", "", "", 1, true},
    };
    for (const Computed& c : cases) {
        db.run(std::string("CREATE TABLE GENERIC.T (ID INTEGER PRIMARY KEY, A ") + c.type + ", B BIGINT)");
        const std::string sourceRow = std::string("1, ") + c.a + ", " + c.b;
        for (const WriteForm& form : forms) {
            if (form.bound && !c.bound)
                continue;
            std::string sql = replaced(form.statement, "{e}", c.expression);
            sql = replaced(replaced(sql, "{A}", form.a), "{B}", form.b);
            SCOPED_TRACE(std::string(c.type) + " holding " + c.a + ", B " + c.b + ": " + sql);
            db.run("DELETE FROM GENERIC.T");
            db.run("INSERT INTO GENERIC.T (ID, A, B) VALUES (" + sourceRow + ")");
            const std::vector<Row> before = db.query("SELECT ID, A, B FROM GENERIC.T");

            Statement s(db);
            s.check(SQLPrepare(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS), "prepare");
            double value = c.bound.value_or(0);
            SQLLEN size = sizeof value;
            if (form.bound)
                SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &value, 0, &size);
            const SQLRETURN rc = SQLExecute(s.h);
            if (c.stored) {
                ASSERT_TRUE(SQL_SUCCEEDED(rc)) << s.diag().state << " " << s.diag().message;
                EXPECT_EQ(s.rows(), (std::vector<Row>{{c.stored}}));
                EXPECT_EQ(db.query("SELECT A FROM GENERIC.T WHERE ID = " + std::to_string(form.id)),
                          (std::vector<Row>{{c.stored}}));
            } else {
                const Diagnostic d = s.diag();
                EXPECT_EQ(rc, SQL_ERROR);
                EXPECT_EQ(d.state, "22003");
                EXPECT_NE(d.message.find(std::string(c.refusal) + " for column A of type"), std::string::npos)
                    << d.message;
                EXPECT_EQ(db.query("SELECT ID, A, B FROM GENERIC.T"), before);
            }
        }
        db.run("DROP TABLE GENERIC.T");
    }
}

// A generated exact column is held to the same rule where its value is computed.
TEST_F(ExactArithmetic, AGeneratedExactColumnIsComputedExactlyOrTheRowIsRefused)
{
    db.run("CREATE TABLE GENERIC.G (ID INTEGER, A DECIMAL(18,2), G DECIMAL(18,2) AS (-A))");
    db.run("INSERT INTO GENERIC.G (ID, A) VALUES (1, 12345678901234.56)");
    EXPECT_EQ(db.query("SELECT A, G FROM GENERIC.G"), (std::vector<Row>{{"12345678901234.56", "-12345678901234.56"}}));
    Diagnostic d;
    EXPECT_EQ(db.exec("INSERT INTO GENERIC.G (ID, A) VALUES (2, 1234567890123456.78)", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "22003");
    EXPECT_EQ(db.query("SELECT count(*) FROM GENERIC.G"), (std::vector<Row>{{"1"}}));
}

// A generated integer column is held to the rule of integer columns where its value is computed.
TEST_F(ExactArithmetic, AGeneratedIntegerColumnIsComputedExactlyOrTheRowIsRefused)
{
    db.run("CREATE TABLE GENERIC.GI (ID INTEGER, B BIGINT, G BIGINT AS (B * 1.0))");
    db.run("INSERT INTO GENERIC.GI (ID, B) VALUES (1, 4503599627370495)");
    EXPECT_EQ(db.query("SELECT B, G, typeof(G) FROM GENERIC.GI"),
              (std::vector<Row>{{"4503599627370495", "4503599627370495", "integer"}}));
    for (const char* sql : {"INSERT INTO GENERIC.GI (ID, B) VALUES (2, 1152921504606846977)",
                            "UPDATE GENERIC.GI SET B = 1152921504606846977 WHERE ID = 1"}) {
        SCOPED_TRACE(sql);
        Diagnostic d;
        EXPECT_EQ(db.exec(sql, &d), SQL_ERROR);
        EXPECT_EQ(d.state, "22003");
        EXPECT_NE(d.message.find("Numeric value cannot be computed exactly for column G of type BIGINT"),
                  std::string::npos)
            << d.message;
        EXPECT_EQ(db.query("SELECT ID, B FROM GENERIC.GI"), (std::vector<Row>{{"1", "4503599627370495"}}));
    }
}

// A table that an earlier server made, without the checks of today's tables, gets its integers
// through the statement's own check all the same.
TEST_F(ExactArithmetic, IntegerColumnsOfEarlierTablesAreWrittenByTheSameRule)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((server.folder() / "broadbase.sqlite").c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE \"GENERIC.OLD\" (ID INTEGER, B BIGINT); "
                           "INSERT INTO \"GENERIC.OLD\" VALUES (1, 1152921504606846977)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    Diagnostic d;
    EXPECT_EQ(db.exec("UPDATE GENERIC.OLD SET B = B * 1.0", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "22003");
    EXPECT_NE(d.message.find("Numeric value cannot be computed exactly for column B of type BIGINT"),
              std::string::npos)
        << d.message;
    EXPECT_EQ(db.exec("UPDATE GENERIC.OLD SET B = -1e308 * 10", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "22018") << d.message;
    db.run("UPDATE GENERIC.OLD SET B = B + 1");
    EXPECT_EQ(db.query("SELECT B FROM GENERIC.OLD"), (std::vector<Row>{{"1152921504606846978"}}));
}

// NaN and the infinities, given as a double or a float or computed, are no number of an exact or an
// integer column: each is refused with 22018, and nothing is stored.
TEST_F(ExactArithmetic, NoFiniteNumberIsStoredInAnExactOrIntegerColumn)
{
    const char* const columns[] = {"D", "N", "I", "B", "S"};
    db.run("CREATE TABLE GENERIC.F (ID INTEGER, D DECIMAL(10,2), N NUMERIC(10,2), I INTEGER, B BIGINT, S SMALLINT)");
    db.run("INSERT INTO GENERIC.F VALUES (1, 1, 1, 1, 1, 1)");
    const std::vector<Row> before = db.query("SELECT * FROM GENERIC.F");
    const double doubles[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (const char* column : columns) {
        const std::string c(column);
        for (const std::string& sql : {"INSERT INTO GENERIC.F (ID, " + c + ") VALUES (2, ?)",
                                       "UPDATE GENERIC.F SET " + c + " = ? WHERE ID = 1"}) {
            for (const double value : doubles) {
                for (const bool asFloat : {false, true}) {
                    SCOPED_TRACE(sql + " with " + std::to_string(value) + (asFloat ? " as float" : " as double"));
                    Statement s(db);
                    s.check(SQLPrepare(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS), "prepare");
                    double d = value;
                    float f = static_cast<float>(value);
                    SQLLEN size = asFloat ? sizeof f : sizeof d;
                    if (asFloat)
                        SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_FLOAT, SQL_REAL, 0, 0, &f, 0, &size);
                    else
                        SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &d, 0, &size);
                    EXPECT_EQ(SQLExecute(s.h), SQL_ERROR);
                    EXPECT_EQ(s.diag().state, "22018") << s.diag().message;
                    EXPECT_NE(s.diag().message.find("Invalid number"), std::string::npos) << s.diag().message;
                    EXPECT_EQ(db.query("SELECT * FROM GENERIC.F"), before);
                }
            }
        }
        for (const char* computed : {"1e308 * 10", "-1e308 * 10"}) {
            for (const std::string& sql : {"INSERT INTO GENERIC.F (ID, " + c + ") VALUES (2, " + computed + ")",
                                           "INSERT INTO GENERIC.F (ID, " + c + ") SELECT 2, " + computed,
                                           "UPDATE GENERIC.F SET " + c + " = " + computed + " WHERE ID = 1"}) {
                SCOPED_TRACE(sql);
                Diagnostic d;
                EXPECT_EQ(db.exec(sql, &d), SQL_ERROR);
                EXPECT_EQ(d.state, "22018") << d.message;
                EXPECT_EQ(d.message.find("[Broadbase][ODBC Broadbase Driver][Broadbase Server]Invalid number for column "
                                         + c + " of type"),
                          0u)
                    << d.message;
                EXPECT_EQ(db.query("SELECT * FROM GENERIC.F"), before);
            }
        }
    }
}

} // namespace
