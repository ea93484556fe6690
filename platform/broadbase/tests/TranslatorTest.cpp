// The dialect's translation to the storage: names are found and rewritten, everything else (literals,
// quoted names, comments) passes unchanged.
#include "Lexer.h"
#include "Translator.h"
#include "broadbase/ScriptFile.h"
#include "broadbase/ServerError.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace {

using broadbase::Failure;
using broadbase::ServerError;
using namespace broadbase::sql;

// Catalogue stub handed to translate. It knows four schemas, one tablespace, and column lists for
// two named tables plus a fallback for every other table.
class FakeCatalog : public NameLookup {
public:
    // Matches case-insensitively and returns the catalogue's own spelling. That is why
    // "generic.parameters" comes out as "GENERIC.parameters": the schema is respelt, the table
    // keeps what was written.
    std::optional<std::string> schemaName(std::string_view name) override
    {
        for (const char* s : {"SYSTEM", "GENERIC", "WHSCOM12", "ADMIN"}) {
            if (equalsNoCase(s, name))
                return std::string(s);
        }
        return std::nullopt;
    }
    bool tablespaceExists(std::string_view name) override { return equalsNoCase(name, "QVYX"); }
    std::string defaultSchema() override { return ownSchema; }
    // ADMIN.PRICES (ID, AMOUNT DECIMAL(12,2), NOTE, RATE NUMERIC(5,3)) is the one table with exact columns;
    // ADMIN.COUNTS (ID INTEGER, N BIGINT, NOTE) the one with integer columns
    std::vector<StoredColumn> tableColumns(std::string_view storageName) override
    {
        if (equalsNoCase(storageName, "ADMIN.COUNTS"))
            return {{"ID", false, 0, 0, "INTEGER"}, {"N", false, 0, 0, "BIGINT"}, {"NOTE"}};
        if (!equalsNoCase(storageName, "ADMIN.PRICES"))
            return {{"ID"}, {"NAME"}};
        return {{"ID"}, {"AMOUNT", true, 12, 2}, {"NOTE"}, {"RATE", true, 5, 3}};
    }

    // Unqualified names resolve into this schema, so T becomes "ADMIN.T". The Names test clears
    // it.
    std::string ownSchema = "ADMIN"; // the schema of the user's name; empty: the user has none
};

// Builds a fresh FakeCatalog per call, so every statement here is translated with ADMIN as the
// user's schema.
Translation run(const std::string& statement)
{
    FakeCatalog catalog;
    return translate(statement, catalog);
}

// Test names show the statement's beginning, in characters that test runners take as they are.
std::string label(const char* statement)
{
    // Keeps at most 48 characters and turns every non-alphanumeric one into '_'; "SELECT * FROM"
    // gives "SELECT___FROM". The cast to unsigned char keeps isalnum defined for bytes above 127.
    std::string out;
    for (const char* p = statement; *p != '\0' && out.size() < 48; ++p)
        out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

// One translation case: the dialect statement and the exact storageSql expected for it.
struct Rewrite {
    const char* statement;
    const char* storage;
};

// gtest finds this overload by argument-dependent lookup and uses it to print parameter values, so
// each parameter is shown by the start of its statement.
void PrintTo(const Rewrite& r, std::ostream* os)
{
    *os << label(r.statement);
}

class Rewrites : public ::testing::TestWithParam<Rewrite> {};

TEST_P(Rewrites, TableNamesBecomeStorageNamesAndNothingElseChanges)
{
    EXPECT_EQ(run(GetParam().statement).storageSql, GetParam().storage);
}

// Expected outputs show these rules. A table with no alias gets one ("AS PARAMETERS") so qualified
// columns still resolve. A qualifier repeating schema.table shrinks to the table name. DBA_SCHEMAS
// and dba_data_files without schema go to SYSTEM, while T goes to ADMIN. A trailing semicolon is
// dropped. Literals and comments pass untouched. CREATE TABLE adds checks: text columns refuse
// blobs and longer values, INTEGER columns stay within -2147483648..2147483647.
INSTANTIATE_TEST_SUITE_P(
    Statements, Rewrites,
    ::testing::Values(
        Rewrite{"SELECT * FROM GENERIC.PARAMETERS", R"(SELECT * FROM "GENERIC.PARAMETERS" AS PARAMETERS)"},
        // schema spelt as the catalogue has it; the literal keeps its FROM and dots
        Rewrite{R"(select * from generic.parameters p where p."Cluster" = 'A.B FROM x.y')",
                R"(select * from "GENERIC.parameters" p where p."Cluster" = 'A.B FROM x.y')"},
        Rewrite{"Select DBA_SCHEMAS.SCHEMA_NAME As schem from DBA_SCHEMAS  WHERE DBA_SCHEMAS.SCHEMA_NAME Not In "
                "('SYSTEM', 'GENERIC')",
                R"(Select DBA_SCHEMAS.SCHEMA_NAME As schem from "SYSTEM.DBA_SCHEMAS" AS DBA_SCHEMAS  WHERE )"
                "DBA_SCHEMAS.SCHEMA_NAME Not In ('SYSTEM', 'GENERIC')"},
        Rewrite{"SELECT file_name, total_blocks, free_blocks FROM dba_data_files WHERE tablespace_name = ?",
                R"(SELECT file_name, total_blocks, free_blocks FROM "SYSTEM.DBA_DATA_FILES" AS dba_data_files )"
                "WHERE tablespace_name = ?"},
        Rewrite{"INSERT INTO GENERIC.PARAMETERS (\"Cluster\") VALUES ('it''s; -- no comment /* nor this')",
                "INSERT INTO \"GENERIC.PARAMETERS\" (\"Cluster\") VALUES ('it''s; -- no comment /* nor this')"},
        Rewrite{"INSERT INTO GENERIC.T VALUES (1) -- a comment with FROM GENERIC.X\r\n",
                "INSERT INTO \"GENERIC.T\" VALUES (1) -- a comment with FROM GENERIC.X\r\n"},
        Rewrite{"DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'GENERIC'",
                R"(DELETE FROM "GENERIC.PARAMETERS" AS PARAMETERS WHERE "Cluster" = 'GENERIC')"},
        Rewrite{R"(UPDATE "GENERIC"."PARAMETERS" SET "Value" = 'x';)",
                R"(UPDATE "GENERIC.PARAMETERS" AS "PARAMETERS" SET "Value" = 'x')"},
        Rewrite{R"(SELECT GENERIC.PARAMETERS."Value", GENERIC.PARAMETERS.* FROM GENERIC.PARAMETERS)",
                R"(SELECT PARAMETERS."Value", PARAMETERS.* FROM "GENERIC.PARAMETERS" AS PARAMETERS)"},
        Rewrite{"SELECT a.x, b.y FROM GENERIC.A a, WHSCOM12.B AS b", R"(SELECT a.x, b.y FROM "GENERIC.A" a, "WHSCOM12.B" AS b)"},
        Rewrite{"SELECT * FROM GENERIC.A LEFT JOIN GENERIC.B ON A.k = B.k, GENERIC.C WHERE f(A.x, 2) > 1",
                R"(SELECT * FROM "GENERIC.A" AS A LEFT JOIN "GENERIC.B" AS B ON A.k = B.k, "GENERIC.C" AS C WHERE )"
                "f(A.x, 2) > 1"},
        Rewrite{"SELECT * FROM (SELECT x FROM GENERIC.A) q WHERE x IN (SELECT y FROM GENERIC.B)",
                R"(SELECT * FROM (SELECT x FROM "GENERIC.A" AS A) q WHERE x IN (SELECT y FROM "GENERIC.B" AS B))"},
        Rewrite{"SELECT * FROM T ORDER BY a, b", R"(SELECT * FROM "ADMIN.T" AS T ORDER BY a, b)"},
        Rewrite{"SELECT x IS NOT DISTINCT FROM y FROM GENERIC.A",
                R"(SELECT x IS NOT DISTINCT FROM y FROM "GENERIC.A" AS A)"},
        Rewrite{"CREATE TABLE GENERIC.PARAMETERS (\"Cluster\" VARCHAR(50) , \"Property\" VARCHAR(50), \"Schema\" "
                "VARCHAR(50), \"Value\" VARCHAR(512)) TABLESPACE \"QVYX\" INDEX TABLESPACE \"QVYX\"",
                R"(CREATE TABLE "GENERIC.PARAMETERS" ("Cluster" VARCHAR(50) )"
                R"(CONSTRAINT "BBTEXTONLY:VARCHAR:Cluster" CHECK (typeof("Cluster") <> 'blob') )"
                R"(CONSTRAINT "BBLEN:50:Cluster" CHECK (length("Cluster") <= 50) , "Property" VARCHAR(50) )"
                R"(CONSTRAINT "BBTEXTONLY:VARCHAR:Property" CHECK (typeof("Property") <> 'blob') )"
                R"(CONSTRAINT "BBLEN:50:Property" CHECK (length("Property") <= 50), "Schema" VARCHAR(50) )"
                R"(CONSTRAINT "BBTEXTONLY:VARCHAR:Schema" CHECK (typeof("Schema") <> 'blob') )"
                R"(CONSTRAINT "BBLEN:50:Schema" CHECK (length("Schema") <= 50), "Value" VARCHAR(512) )"
                R"(CONSTRAINT "BBTEXTONLY:VARCHAR:Value" CHECK (typeof("Value") <> 'blob') )"
                R"(CONSTRAINT "BBLEN:512:Value" CHECK (length("Value") <= 512)))"},
        Rewrite{"create table generic.t (id integer primary key, name char(3) not null default 'a,b', "
                "ref integer references generic.u(id), unique (name))",
                R"(create table "GENERIC.t" (id integer primary key )"
                R"(CONSTRAINT "BBVALUE:INTEGER:id" CHECK (typeof(id) <> 'real' OR (id > -9e999 AND id < 9e999)) )"
                R"(CONSTRAINT "BBRANGE:INTEGER:id" CHECK )"
                R"((typeof(id) NOT IN ('integer', 'real') OR id BETWEEN -2147483648 AND 2147483647), )"
                R"(name char(3) not null default 'a,b' )"
                R"(CONSTRAINT "BBTEXTONLY:CHAR:name" CHECK (typeof(name) <> 'blob') )"
                R"(CONSTRAINT "BBLEN:3:name" CHECK (length(name) <= 3), ref integer references "GENERIC.u"(id) )"
                R"(CONSTRAINT "BBVALUE:INTEGER:ref" CHECK (typeof(ref) <> 'real' OR (ref > -9e999 AND ref < 9e999)) )"
                R"(CONSTRAINT "BBRANGE:INTEGER:ref" CHECK )"
                R"((typeof(ref) NOT IN ('integer', 'real') OR ref BETWEEN -2147483648 AND 2147483647), )"
                "unique (name))"},
        Rewrite{"DROP TABLE GENERIC.PARAMETERS;", R"(DROP TABLE "GENERIC.PARAMETERS")"}));

// An INSERT into a table with exact columns hands the storage each value of such a column through
// the decimal function, in every form of INSERT; everything else passes as before.
TEST(ExactValues, GoInThroughTheDecimalFunctionInEveryFormOfInsert)
{
    // Values for AMOUNT (12,2) and RATE (5,3) are wrapped; a number literal goes in as text, as
    // with -2.5 → bb_decimal('-2.5', 12, 2, 'AMOUNT'). A ? is wrapped as it is. Named columns
    // match in any case, so rate finds RATE. A row of the wrong length is left unwrapped, and an
    // unknown column like NOPE does not stop AMOUNT's wrapping. A query source is moved into WITH
    // "#values" and its columns #1, #2… are wrapped by position.
    const Rewrite cases[] = {
        {"INSERT INTO PRICES VALUES (1, -2.5, 'x', ?)",
         R"(INSERT INTO "ADMIN.PRICES" VALUES (1, bb_decimal('-2.5', 12, 2, 'AMOUNT'), 'x', bb_decimal(?, 5, 3, 'RATE')))"},
        // columns named in any case and order, several rows, values that are expressions
        {"insert into admin.prices (rate, Id, \"AMOUNT\") values (?, ?, ?), (round(1.5, 1) + 2, (3), 4);",
         R"(insert into "ADMIN.prices" (rate, Id, "AMOUNT") values (bb_decimal(?, 5, 3, 'RATE'), ?, )"
         R"(bb_decimal(?, 12, 2, 'AMOUNT')), (bb_decimal(round(1.5, 1) + 2, 5, 3, 'RATE'), (3), bb_decimal(4, 12, 2, 'AMOUNT')))"},
        // a row of the wrong length, or a column the table lacks: the storage refuses the statement
        {"INSERT INTO PRICES VALUES (1, 2)", R"(INSERT INTO "ADMIN.PRICES" VALUES (1, 2))"},
        {"INSERT INTO PRICES (NOPE, AMOUNT) VALUES (1, 2)",
         R"(INSERT INTO "ADMIN.PRICES" (NOPE, AMOUNT) VALUES (1, bb_decimal(2, 12, 2, 'AMOUNT')))"},
        {"INSERT INTO PRICES DEFAULT VALUES", R"(INSERT INTO "ADMIN.PRICES" DEFAULT VALUES)"},
        // a query's rows are taken by position
        {"INSERT INTO PRICES (AMOUNT, ID) SELECT AMOUNT * 2, ID FROM GENERIC.OTHER WHERE ID = ?;",
         R"(INSERT INTO "ADMIN.PRICES" (AMOUNT, ID) WITH "#values" ("#1", "#2") AS (SELECT AMOUNT * 2, ID FROM )"
         R"("GENERIC.OTHER" AS OTHER WHERE ID = ?) SELECT bb_decimal("#1", 12, 2, 'AMOUNT'), "#2" FROM "#values" WHERE true)"},
        {"INSERT INTO PRICES SELECT * FROM PRICES ON CONFLICT DO NOTHING",
         R"(INSERT INTO "ADMIN.PRICES" WITH "#values" ("#1", "#2", "#3", "#4") AS (SELECT * FROM "ADMIN.PRICES" AS PRICES) )"
         R"(SELECT "#1", bb_decimal("#2", 12, 2, 'AMOUNT'), "#3", bb_decimal("#4", 5, 3, 'RATE') FROM "#values" WHERE true )"
         "ON CONFLICT DO NOTHING"},
        // rows that are part of a compound query go in with the query
        {"INSERT INTO PRICES (ID, AMOUNT) VALUES (1, 2) UNION ALL SELECT 3, 4",
         R"(INSERT INTO "ADMIN.PRICES" (ID, AMOUNT) WITH "#values" ("#1", "#2") AS (VALUES (1, 2) UNION ALL SELECT 3, 4) )"
         R"(SELECT "#1", bb_decimal("#2", 12, 2, 'AMOUNT') FROM "#values" WHERE true)"},
        {"INSERT INTO PRICES (RATE) VALUES (1) RETURNING RATE",
         R"(INSERT INTO "ADMIN.PRICES" (RATE) VALUES (bb_decimal(1, 5, 3, 'RATE')) RETURNING RATE)"},
        // a table without exact columns
        {"INSERT INTO OTHER VALUES (1, 2.5)", R"(INSERT INTO "ADMIN.OTHER" VALUES (1, 2.5))"},
    };
    // Each case prints its statement on failure so the failing one is identified.
    for (const Rewrite& c : cases)
        EXPECT_EQ(run(c.statement).storageSql, c.storage) << c.statement;
}

// Brackets and backticks quote names as double quotes do, as the storage reads them: an INSERT that
// names its table or columns so hands exact columns their values through the decimal function.
TEST(ExactValues, NamesInEveryQuotingOfTheStorageAreKnown)
{
    // [x], `x` and "x" all find the same column, and the original quoting is kept in the output. A
    // compound source's number literal bound for AMOUNT, 99999.999, becomes '99999.999'.
    // [GENERIC].[T].x shrinks to [T].x like the unquoted form, and brackets and backticks inside a
    // string literal stay as they are.
    const Rewrite cases[] = {
        {"INSERT INTO PRICES ([ID], [AMOUNT]) VALUES (1, 9.999)",
         R"(INSERT INTO "ADMIN.PRICES" ([ID], [AMOUNT]) VALUES (1, bb_decimal('9.999', 12, 2, 'AMOUNT')))"},
        {"INSERT INTO PRICES (`ID`, `amount`) VALUES (2, 'abc')",
         R"(INSERT INTO "ADMIN.PRICES" (`ID`, `amount`) VALUES (2, bb_decimal('abc', 12, 2, 'AMOUNT')))"},
        {"INSERT INTO [ADMIN].[PRICES] ([ID],[AMOUNT]) SELECT 60,'junk' UNION ALL SELECT 61,99999.999",
         R"(INSERT INTO "ADMIN.PRICES" ([ID],[AMOUNT]) WITH "#values" ("#1", "#2") AS (SELECT 60,'junk' UNION ALL )"
         R"(SELECT 61,'99999.999') SELECT "#1", bb_decimal("#2", 12, 2, 'AMOUNT') FROM "#values" WHERE true)"},
        {"INSERT INTO `admin`.`prices` VALUES (1, 2, 'x', 3)",
         R"(INSERT INTO "ADMIN.prices" VALUES (1, bb_decimal(2, 12, 2, 'AMOUNT'), 'x', bb_decimal(3, 5, 3, 'RATE')))"},
        // a bracket holds any character but ], a backtick doubled stands for itself
        {"INSERT INTO \"ADMIN\".[PRICES] AS p ([RATE], `a``b`, [x\"y`z]) VALUES (1, 2, 3)",
         R"(INSERT INTO "ADMIN.PRICES" AS p ([RATE], `a``b`, [x"y`z]) VALUES (bb_decimal(1, 5, 3, 'RATE'), 2, 3))"},
        {"SELECT [a b].`c` FROM [GENERIC].`T` [a b] WHERE [GENERIC].[T].x = 'it''s [not] a `name`'",
         R"(SELECT [a b].`c` FROM "GENERIC.T" [a b] WHERE [T].x = 'it''s [not] a `name`')"},
    };
    for (const Rewrite& c : cases)
        EXPECT_EQ(run(c.statement).storageSql, c.storage) << c.statement;
}

// A number literal that a 64-bit integer holds goes to the storage as written, as does a longer
// one, so that both compare and compute as numbers; where an exact column takes a longer one or is
// compared with it, it goes as its text, which the column reads with every digit.
TEST(LongNumbers, StayNumbersAndKeepTheirDigitsWhereAnExactColumnTakesThem)
{
    // Literals stay numbers everywhere except when compared with, or given to, an exact column.
    // There they become text, sign included: -12345678901234567.5 → '-12345678901234567.5'. Inside
    // arithmetic (AMOUNT * 2 > …) or a function call (abs) they stay numbers. 9223372036854775807
    // fits 64 bits and stays a number even against AMOUNT. Parentheses around a literal are kept,
    // with the quoted text inside.
    const Rewrite cases[] = {
        {"SELECT CASE WHEN 5 > -1234567890123456789 THEN 'yes' ELSE 'no' END, abs(-12345678901234567), "
         "typeof(1234567890123456789), -9223372036854775808, 12345678901234567890.5",
         "SELECT CASE WHEN 5 > -1234567890123456789 THEN 'yes' ELSE 'no' END, abs(-12345678901234567), "
         "typeof(1234567890123456789), -9223372036854775808, 12345678901234567890.5"},
        {"SELECT * FROM PRICES WHERE ID + 0 > -12345678901234567.5 AND NOTE < 12345678901234567.5",
         R"(SELECT * FROM "ADMIN.PRICES" AS PRICES WHERE ID + 0 > -12345678901234567.5 AND NOTE < 12345678901234567.5)"},
        // compared with an exact column: =, the other way round, IN, BETWEEN; never inside arithmetic
        {"SELECT * FROM PRICES p WHERE AMOUNT = -12345678901234567.5 OR 12345678901234567.5 <= p.RATE "
         "OR RATE NOT IN (1, 12345678901234567.5) OR ADMIN.PRICES.AMOUNT BETWEEN -12345678901234567.5 AND "
         "12345678901234567.5 OR AMOUNT * 2 > 12345678901234567.5 OR AMOUNT = 9223372036854775807",
         R"(SELECT * FROM "ADMIN.PRICES" p WHERE AMOUNT = '-12345678901234567.5' OR '12345678901234567.5' <= p.RATE )"
         R"(OR RATE NOT IN (1, '12345678901234567.5') OR PRICES.AMOUNT BETWEEN '-12345678901234567.5' AND )"
         R"('12345678901234567.5' OR AMOUNT * 2 > 12345678901234567.5 OR AMOUNT = 9223372036854775807)"},
        // given to an exact column by SET, by VALUES or by a query's result items
        {"UPDATE PRICES SET NOTE = 12345678901234567.5, AMOUNT = -12345678901234567.5 WHERE ID = 12345678901234567.5",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET NOTE = 12345678901234567.5, AMOUNT = bb_decimal('-12345678901234567.5', )"
         "12, 2, 'AMOUNT') WHERE ID = 12345678901234567.5"},
        {"INSERT INTO PRICES (ID, AMOUNT) VALUES (12345678901234567.5, -12345678901234567.5)",
         R"(INSERT INTO "ADMIN.PRICES" (ID, AMOUNT) VALUES (12345678901234567.5, )"
         R"(bb_decimal('-12345678901234567.5', 12, 2, 'AMOUNT')))"},
        {"INSERT INTO PRICES (AMOUNT, NOTE) SELECT 12345678901234567.5 AS X, 12345678901234567.5 "
         "UNION ALL VALUES (+12345678901234567.5, 1)",
         R"(INSERT INTO "ADMIN.PRICES" (AMOUNT, NOTE) WITH "#values" ("#1", "#2") AS (SELECT '12345678901234567.5' )"
         R"(AS X, 12345678901234567.5 UNION ALL VALUES ('+12345678901234567.5', 1)) SELECT bb_decimal("#1", 12, 2, )"
         R"('AMOUNT'), "#2" FROM "#values" WHERE true)"},
        {"INSERT INTO PRICES (ID, AMOUNT) VALUES (1, 2) ON CONFLICT DO UPDATE SET AMOUNT = 12345678901234567.5",
         R"(INSERT INTO "ADMIN.PRICES" (ID, AMOUNT) VALUES (1, bb_decimal(2, 12, 2, 'AMOUNT')) ON CONFLICT DO )"
         "UPDATE SET AMOUNT = bb_decimal('12345678901234567.5', 12, 2, 'AMOUNT')"},
        // in parentheses of its own, a value is the same value
        {"INSERT INTO PRICES (ID, AMOUNT) VALUES (15, (12345678901234567890.1235))",
         R"(INSERT INTO "ADMIN.PRICES" (ID, AMOUNT) VALUES (15, bb_decimal(('12345678901234567890.1235'), 12, 2, )"
         "'AMOUNT'))"},
        {"SELECT * FROM PRICES WHERE AMOUNT = ((-12345678901234567.5)) OR (12345678901234567.5) > RATE "
         "OR AMOUNT = abs(12345678901234567.5) OR AMOUNT IN ((12345678901234567.5))",
         R"(SELECT * FROM "ADMIN.PRICES" AS PRICES WHERE AMOUNT = (('-12345678901234567.5')) OR ('12345678901234567.5') )"
         "> RATE OR AMOUNT = abs(12345678901234567.5) OR AMOUNT IN (('12345678901234567.5'))"},
        // a row of values for a list of columns: each value for its column
        {"UPDATE PRICES SET (AMOUNT, NOTE) = (9999.99499999999999999, 'u')",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET (AMOUNT, NOTE) = (bb_decimal('9999.99499999999999999', 12, 2, )"
         "'AMOUNT'), 'u')"},
    };
    // Defaults are checked by substring since the rest of the CREATE TABLE output carries other
    // checks.
    for (const Rewrite& c : cases)
        EXPECT_EQ(run(c.statement).storageSql, c.storage) << c.statement;
    // the default of an exact column
    const std::string table =
        run("CREATE TABLE T (D DECIMAL(38,2) DEFAULT -12345678901234567.5, E DECIMAL(38,4) DEFAULT "
            "(12345678901234567890.1235), I INTEGER DEFAULT 12345678901234567.5)")
            .storageSql;
    for (const char* part : {"DEFAULT '-12345678901234567.50' COLLATE BBDECIMAL",
                             "DEFAULT '12345678901234567890.1235' COLLATE BBDECIMAL", "I INTEGER DEFAULT 12345678901234567.5"})
        EXPECT_NE(table.find(part), std::string::npos) << part << " in " << table;
}

// A generated exact column computes its value through the decimal function, and no trigger tries
// to set it.
TEST(ExactValues, GeneratedExactColumnsAreRoundedByTheirExpression)
{
    // Generated exact columns wrap their own expression in bb_decimal with their precision, scale
    // and name.
    const Translation t = run("CREATE TABLE G2 (A DECIMAL(10,2), C DECIMAL(10,1) AS (A*1.55), "
                              "S NUMERIC(5,3) GENERATED ALWAYS AS ((A + 1) / 3) STORED)");
    // Only the stored column A gets the BBEXACT check. The generated C and S keep their AS clause,
    // with COLLATE BBDECIMAL placed after it.
    EXPECT_EQ(t.storageSql, R"(CREATE TABLE "ADMIN.G2" (A BBTEXT DECIMAL(10,2) COLLATE BBDECIMAL CONSTRAINT )"
                            R"("BBEXACT:DECIMAL(10,2):A" CHECK (A IS bb_decimal(A, 10, 2, 'A') COLLATE BINARY), )"
                            R"(C BBTEXT DECIMAL(10,1) )"
                            R"(AS (bb_decimal(A*1.55, 10, 1, 'C')) COLLATE BBDECIMAL, S BBTEXT NUMERIC(5,3) GENERATED )"
                            R"(ALWAYS AS (bb_decimal((A + 1) / 3, 5, 3, 'S')) STORED COLLATE BBDECIMAL))");
}

// A name without schema names an object in the user's own schema; a user without one is told that
// the object needs a schema.
// Values of integer columns go in through the integer function in every form of writing, but for
// NULL and integer literals of 64 bits, which it would pass as they are.
TEST(IntegerValues, GoInThroughTheIntegerFunctionUnlessTheyAreIntegerLiterals)
{
    // Integer literals (1, -5, (7), +8) and NULL pass unwrapped, and so does 2.5 because it goes
    // to NOTE. A ?, 3.0, a hex literal, a column reference, and 9223372036854775808 (one past the
    // largest 64-bit integer) are wrapped with the column's type and name. In UPDATE, ID = 4 stays
    // plain while the arithmetic for N is wrapped. SMALLINT's range check is -32768..32767.
    const Rewrite cases[] = {
        {"INSERT INTO COUNTS VALUES (1, -5, 2.5), ((7), +8, 'x'), (NULL, (NULL), NULL)",
         R"(INSERT INTO "ADMIN.COUNTS" VALUES (1, -5, 2.5), ((7), +8, 'x'), (NULL, (NULL), NULL))"},
        {"INSERT INTO COUNTS VALUES (?, ?, ?)",
         R"(INSERT INTO "ADMIN.COUNTS" VALUES (bb_integer(?, 'INTEGER', 'ID'), bb_integer(?, 'BIGINT', 'N'), ?))"},
        {"INSERT INTO COUNTS (N) VALUES (3.0), (9223372036854775808), (0x10), (N)",
         R"(INSERT INTO "ADMIN.COUNTS" (N) VALUES (bb_integer(3.0, 'BIGINT', 'N')), )"
         R"((bb_integer(9223372036854775808, 'BIGINT', 'N')), (bb_integer(0x10, 'BIGINT', 'N')), )"
         R"((bb_integer(N, 'BIGINT', 'N')))"},
        {"INSERT INTO COUNTS (NOTE, N) SELECT NOTE, N * 10 FROM COUNTS",
         R"(INSERT INTO "ADMIN.COUNTS" (NOTE, N) WITH "#values" ("#1", "#2") AS (SELECT NOTE, N * 10 FROM )"
         R"("ADMIN.COUNTS" AS COUNTS) SELECT "#1", bb_integer("#2", 'BIGINT', 'N') FROM "#values" WHERE true)"},
        {"UPDATE COUNTS SET N = N * 1.0, NOTE = N, ID = 4 WHERE ID = 1",
         R"(UPDATE "ADMIN.COUNTS" AS COUNTS SET N = bb_integer(N * 1.0, 'BIGINT', 'N'), NOTE = N, ID = 4 WHERE ID = 1)"},
        {"UPDATE COUNTS SET (NOTE, N) = ('a', N + 0.0)",
         R"(UPDATE "ADMIN.COUNTS" AS COUNTS SET (NOTE, N) = ('a', bb_integer(N + 0.0, 'BIGINT', 'N')))"},
        {"INSERT INTO COUNTS (ID, N) VALUES (1, 2) ON CONFLICT (ID) DO UPDATE SET N = excluded.N * 2",
         R"(INSERT INTO "ADMIN.COUNTS" (ID, N) VALUES (1, 2) ON CONFLICT (ID) DO UPDATE SET )"
         R"(N = bb_integer(excluded.N * 2, 'BIGINT', 'N'))"},
        {"CREATE TABLE G (A BIGINT, B SMALLINT AS (A / 2))",
         R"(CREATE TABLE "ADMIN.G" (A BIGINT CONSTRAINT "BBVALUE:BIGINT:A" CHECK (typeof(A) <> 'real' OR )"
         R"((A > -9e999 AND A < 9e999)) CONSTRAINT "BBRANGE:BIGINT:A" CHECK (typeof(A) <> 'real' OR )"
         R"((A > -9223372036854775808 AND A < 9223372036854775807)), B SMALLINT AS (bb_integer(A / 2, 'SMALLINT', 'B')))"
         R"( CONSTRAINT "BBVALUE:SMALLINT:B" CHECK (typeof(B) <> 'real' OR (B > -9e999 AND B < 9e999)) )"
         R"(CONSTRAINT "BBRANGE:SMALLINT:B" CHECK (typeof(B) NOT IN ('integer', 'real') OR B BETWEEN -32768 AND 32767)))"},
    };
    for (const Rewrite& c : cases)
        EXPECT_EQ(run(c.statement).storageSql, c.storage) << c.statement;
}

TEST(Names, WithoutASchemaOfTheUsersOwnNeedOne)
{
    // A catalogue of its own because run always uses one with ADMIN as the own schema.
    FakeCatalog catalog;
    catalog.ownSchema.clear();
    const std::pair<const char*, const char*> cases[] = {
        {"CREATE TABLE PB_ROWS (ID INTEGER)", "Table PB_ROWS"},
        {"CREATE VIEW PB_VIEW AS SELECT 1", "View PB_VIEW"},
        {"create or replace script PB_SCRIPT as x", "Script PB_SCRIPT"},
    };
    for (const auto& [statement, object] : cases) {
        // ADD_FAILURE records the failure and carries on, so all three statements are tried. An
        // exception other than ServerError escapes and fails the test.
        try {
            translate(statement, catalog);
            ADD_FAILURE() << "accepted: " << statement;
        } catch (const ServerError& error) {
            EXPECT_EQ(error.failure(), Failure::SchemaNotFound);
            // The message is MessagePrefix, then the object's kind and name as written, then the
            // fixed explanation.
            EXPECT_EQ(error.message(), std::string(broadbase::MessagePrefix) + object
                                           + " needs a schema: the user has no schema of its own");
        }
    }
}

// UPDATE and the update of an upsert hand an exact column its value through the decimal function
// in the statement itself, as INSERT does; a query's row for a list of columns too, item by item.
TEST(ExactValues, AssignmentsGoInThroughTheDecimalFunction)
{
    // SET targets are matched in any quoting. A row assignment pairs items with columns by
    // position: (note, "amount", rate) wraps the subquery for AMOUNT and the ? for RATE. A row
    // from a query goes through WITH "#values", with literals for exact columns quoted (1.005 →
    // '1.005'). The list (NOTE, ID) names no exact column and stays unchanged. A CASE is wrapped
    // whole, and each of two ON CONFLICT updates is handled on its own.
    const Rewrite cases[] = {
        {"UPDATE PRICES SET AMOUNT = '1e3', NOTE = 'x', [RATE] = RATE + 0.0005 WHERE ID = 1 RETURNING AMOUNT",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET AMOUNT = bb_decimal('1e3', 12, 2, 'AMOUNT'), NOTE = 'x', [RATE] = )"
         R"(bb_decimal(RATE + 0.0005, 5, 3, 'RATE') WHERE ID = 1 RETURNING AMOUNT)"},
        {"update admin.prices p set (note, \"amount\", rate) = (?, (SELECT max(x) FROM other), ?) from generic.other o "
         "where o.id = p.id;",
         R"(update "ADMIN.prices" p set (note, "amount", rate) = (?, bb_decimal((SELECT max(x) FROM "ADMIN.other" AS )"
         R"(other), 12, 2, 'AMOUNT'), bb_decimal(?, 5, 3, 'RATE')) from "GENERIC.other" o where o.id = p.id)"},
        {"UPDATE PRICES SET (NOTE, AMOUNT) = (SELECT 'u', 1.005)",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET (NOTE, AMOUNT) = (WITH "#values" ("#1", "#2") AS (SELECT 'u', '1.005') )"
         R"(SELECT "#1", bb_decimal("#2", 12, 2, 'AMOUNT') FROM "#values" WHERE true))"},
        {"UPDATE PRICES SET (RATE) = ((VALUES (7))), NOTE = 'x' WHERE ID = 1",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET (RATE) = ((WITH "#values" ("#1") AS (VALUES (7)) SELECT )"
         R"(bb_decimal("#1", 5, 3, 'RATE') FROM "#values" WHERE true)), NOTE = 'x' WHERE ID = 1)"},
        {"UPDATE PRICES AS p SET (AMOUNT, ID, rate) = (SELECT o.X * 2, o.ID, 1 FROM OTHER o WHERE o.ID = p.ID "
         "UNION ALL SELECT 12345678901234567890.125, 0, 0 ORDER BY 2) FROM OTHER q WHERE q.ID = p.ID",
         R"(UPDATE "ADMIN.PRICES" AS p SET (AMOUNT, ID, rate) = (WITH "#values" ("#1", "#2", "#3") AS (SELECT o.X * 2, )"
         R"(o.ID, 1 FROM "ADMIN.OTHER" o WHERE o.ID = p.ID UNION ALL SELECT '12345678901234567890.125', 0, 0 ORDER BY )"
         R"(2) SELECT bb_decimal("#1", 12, 2, 'AMOUNT'), "#2", bb_decimal("#3", 5, 3, 'RATE') FROM "#values" WHERE )"
         R"(true) FROM "ADMIN.OTHER" q WHERE q.ID = p.ID)"},
        {"UPDATE PRICES SET (NOTE, ID) = (SELECT 'u', 1.005)",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET (NOTE, ID) = (SELECT 'u', 1.005))"},
        {"INSERT INTO PRICES (ID) VALUES (1) ON CONFLICT DO UPDATE SET (AMOUNT) = (SELECT excluded.ID / 3)",
         R"(INSERT INTO "ADMIN.PRICES" (ID) VALUES (1) ON CONFLICT DO UPDATE SET (AMOUNT) = (WITH "#values" ("#1") )"
         R"(AS (SELECT excluded.ID / 3) SELECT bb_decimal("#1", 12, 2, 'AMOUNT') FROM "#values" WHERE true))"},
        {"UPDATE PRICES SET AMOUNT = CASE WHEN ID = 1 THEN 1.005 ELSE AMOUNT END, ID = 2",
         R"(UPDATE "ADMIN.PRICES" AS PRICES SET AMOUNT = bb_decimal(CASE WHEN ID = 1 THEN 1.005 ELSE AMOUNT END, 12, )"
         "2, 'AMOUNT'), ID = 2"},
        {"UPDATE OTHER SET NAME = 1.005", R"(UPDATE "ADMIN.OTHER" AS OTHER SET NAME = 1.005)"},
        {"INSERT INTO PRICES AS p (ID, AMOUNT) VALUES (1, 2) ON CONFLICT (ID) DO UPDATE SET AMOUNT = excluded.AMOUNT "
         "+ 0.005 WHERE p.AMOUNT < 5 ON CONFLICT DO UPDATE SET (RATE) = (1) RETURNING AMOUNT",
         R"(INSERT INTO "ADMIN.PRICES" AS p (ID, AMOUNT) VALUES (1, bb_decimal(2, 12, 2, 'AMOUNT')) ON CONFLICT (ID) DO )"
         R"(UPDATE SET AMOUNT = bb_decimal(excluded.AMOUNT + 0.005, 12, 2, 'AMOUNT') WHERE p.AMOUNT < 5 ON CONFLICT DO )"
         R"(UPDATE SET (RATE) = (bb_decimal(1, 5, 3, 'RATE')) RETURNING AMOUNT)"},
    };
    for (const Rewrite& c : cases)
        EXPECT_EQ(run(c.statement).storageSql, c.storage) << c.statement;
}

// CREATE TABLE guards each exact column with a check that refuses a value not in its stored form,
// and stores its default so, rounded; a default that is no number fitting the column is refused.
TEST(ExactValues, TablesGuardTheirExactColumnsAndStoreTheirDefaultsRounded)
{
    // Defaults are rounded to the scale half away from zero: 1.0005 at scale 3 gives '1.001'. The
    // column also gets a BBEXACT check comparing it with bb_decimal of itself.
    EXPECT_EQ(run("CREATE TABLE P (ID INTEGER, [A] NUMERIC(5,3) NOT NULL DEFAULT 1.0005)").storageSql,
              R"(CREATE TABLE "ADMIN.P" (ID INTEGER )"
              R"(CONSTRAINT "BBVALUE:INTEGER:ID" CHECK (typeof(ID) <> 'real' OR (ID > -9e999 AND ID < 9e999)) )"
              R"(CONSTRAINT "BBRANGE:INTEGER:ID" CHECK (typeof(ID) NOT IN )"
              R"(('integer', 'real') OR ID BETWEEN -2147483648 AND 2147483647), [A] BBTEXT NUMERIC(5,3) NOT NULL )"
              R"(DEFAULT '1.001' COLLATE BBDECIMAL CONSTRAINT "BBEXACT:DECIMAL(5,3):A" CHECK ([A] IS )"
              R"(bb_decimal([A], 5, 3, 'A') COLLATE BINARY)))");
    // stored is the expected text after DEFAULT. When it is null, failure is the kind expected;
    // accepted cases leave it at General.
    struct Default {
        const char* written;
        const char* stored; // as the storage's default; nothing: refused
        Failure failure = Failure::General;
    };
    // For DECIMAL(6,2), four digits fit before the point. 9999.994 rounds to 9999.99 and is kept,
    // while 9999.995 rounds to 10000.00, one digit too many, so OutOfRange, like -10000. -0.004
    // rounds to '0.00' with no sign, and text must parse as a number ('abc' and '' give
    // NotANumber). An expression or a blob literal gives NotSupported.
    const Default cases[] = {
        {"1.005", "'1.01'"},
        {"-1.005", "'-1.01'"},
        {"+7", "'7.00'"},
        {"'1e3'", "'1000.00'"},
        {"-0.004", "'0.00'"},
        {"((9999.994))", "'9999.99'"},
        {"(-12.5)", "'-12.50'"},
        {"NULL", "NULL"},
        {"'abc'", nullptr, Failure::NotANumber},
        {"''", nullptr, Failure::NotANumber},
        {"9999.995", nullptr, Failure::OutOfRange},
        {"(-10000)", nullptr, Failure::OutOfRange},
        {"(1 + 1)", nullptr, Failure::NotSupported},
        {"CURRENT_TIMESTAMP", nullptr, Failure::NotSupported},
        {"X'31'", nullptr, Failure::NotSupported},
    };
    for (const Default& c : cases) {
        SCOPED_TRACE(c.written);
        // B INTEGER after A keeps the default from being the last thing before the closing
        // parenthesis.
        const std::string statement = std::string("CREATE TABLE P (A DECIMAL(6,2) DEFAULT ") + c.written + ", B INTEGER)";
        if (c.stored == nullptr) {
            try {
                run(statement);
                ADD_FAILURE() << "accepted";
            } catch (const ServerError& error) {
                EXPECT_EQ(error.failure(), c.failure) << error.message();
                // The refusal must name the column, as "column A".
                EXPECT_NE(error.message().find("column A"), std::string::npos) << error.message();
            }
            continue;
        }
        const std::string storage = run(statement).storageSql;
        // The stored default must sit directly before COLLATE BBDECIMAL and the column's
        // CONSTRAINT, which places it inside A's definition.
        EXPECT_NE(storage.find(std::string("DEFAULT ") + c.stored + " COLLATE BBDECIMAL CONSTRAINT"), std::string::npos)
            << storage;
    }
}

// A column's type must be one of the server's; the storage would take any word and keep values by a
// rule of its own ('0123' as 123 where the type is no type of its).
TEST(Types, OnlyTheServersTypesAreTaken)
{
    const char* accepted[] = {"VARCHAR(5)", "VARCHAR2(5)", "NVARCHAR(5)", "NVARCHAR2(5)", "CHAR(2)", "NCHAR(2)",
                              "CHARACTER(2)", "character varying(9)", "LONG VARCHAR", "TEXT", "VARCHAR", "SMALLINT",
                              "INTEGER", "int", "BIGINT", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "REAL",
                              "DECIMAL(5,2)", "NUMERIC", "NUMBER(10)", "DATE", "TIME", "TIMESTAMP", "DATETIME",
                              "VARBINARY(10)"};
    for (const char* type : accepted)
        EXPECT_NO_THROW(run(std::string("CREATE TABLE T (A ") + type + " NOT NULL, B INTEGER)")) << type;
    const char* refused[] = {"STRING", "JSON", "UUID", "BOOLEAN", "MYINT", "POINT", "TINYTEXT", "BLOB",
                             "LONG", "VARCHAR VARYING(5)", "DOUBLE DOUBLE", "TIMESTAMP WITH TIME ZONE"};
    // A refused type must give NotSupported naming column A, which here is the last column.
    for (const char* type : refused) {
        try {
            run(std::string("CREATE TABLE T (B INTEGER, A ") + type + ")");
            ADD_FAILURE() << "accepted: " << type;
        } catch (const ServerError& error) {
            EXPECT_EQ(error.failure(), Failure::NotSupported) << error.message();
            EXPECT_NE(error.message().find("column A"), std::string::npos) << error.message();
        }
    }
    // A column with no type, whether bare or with only NOT NULL, is refused with any failure kind.
    EXPECT_THROW(run("CREATE TABLE T (A, B INTEGER)"), ServerError);
    EXPECT_THROW(run("CREATE TABLE T (B INTEGER, A NOT NULL)"), ServerError);
    // bytes are kept as given: the storage's declaration gives them its affinity of bytes
    EXPECT_EQ(run("CREATE TABLE T (X VARBINARY(10))").storageSql, R"(CREATE TABLE "ADMIN.T" (X BBBLOB VARBINARY(10)))");
}

// One refused statement and the failure kind it must be reported with.
struct Refusal {
    const char* statement;
    Failure failure;
};

void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << label(r.statement);
}

class Refusals : public ::testing::TestWithParam<Refusal> {};

// FAIL() returns from the test, so an accepted statement is reported once.
TEST_P(Refusals, AreReportedWithTheirKind)
{
    try {
        run(GetParam().statement);
        FAIL() << "accepted: " << GetParam().statement;
    } catch (const ServerError& error) {
        EXPECT_EQ(error.failure(), GetParam().failure) << error.message();
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with MessagePrefix.
        EXPECT_EQ(error.message().rfind(broadbase::MessagePrefix, 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Refusals,
    ::testing::Values(Refusal{"SELECT * FROM NOSCHEMA.T", Failure::TableNotFound},
                      Refusal{"CREATE TABLE NOSCHEMA.T (a INT)", Failure::SchemaNotFound},
                      Refusal{"CREATE TABLE GENERIC.T (a INT) TABLESPACE \"NOPE\"", Failure::TablespaceNotFound},
                      Refusal{"CREATE TABLE GENERIC.T (a INT) INDEX TABLESPACE NOPE", Failure::TablespaceNotFound},
                      Refusal{"CREATE TABLE GENERIC.T (a INT) STORAGE X", Failure::Syntax},
                      Refusal{"CREATE TABLE GENERIC.T AS SELECT 1", Failure::NotSupported},
                      Refusal{"SELECT 'unterminated", Failure::Syntax},
                      Refusal{"SELECT \"unterminated", Failure::Syntax},
                      Refusal{"SELECT 1 /* unterminated", Failure::Syntax},
                      Refusal{"SELECT 1; DROP TABLE GENERIC.A", Failure::Syntax},
                      Refusal{"SELECT (1", Failure::Syntax},
                      Refusal{"", Failure::Syntax},
                      Refusal{"PRAGMA writable_schema = 1", Failure::NotSupported},
                      Refusal{"ATTACH DATABASE '/tmp/x' AS y", Failure::NotSupported},
                      Refusal{"WITH x AS (SELECT 1) SELECT * FROM x", Failure::NotSupported},
                      Refusal{"SELECT * FROM pragma_table_info('bb_users')", Failure::NotSupported},
                      Refusal{"SELECT * FROM \"A.B\".C", Failure::Syntax},
                      Refusal{"SELECT * FROM GENERIC.A.B", Failure::Syntax},
                      Refusal{"SELECT * FROM \"\".A", Failure::Syntax},
                      Refusal{"create or replace script \"NOPE\".\"X\" as x", Failure::SchemaNotFound},
                      Refusal{"create or replace script \"GENERIC\".\"X\"", Failure::Syntax},
                      Refusal{"ALTER TABLESPACE QVYX ADD DATAFILE '/x' SIZE 8", Failure::Syntax},
                      Refusal{"ALTER TABLESPACE QVYX ADD DATAFILE '/x' SIZE 8K", Failure::Syntax},
                      Refusal{"ALTER TABLESPACE QVYX ADD DATAFILE /x SIZE 8M", Failure::Syntax},
                      // a text in single quotes is no name, though the storage may take it for one
                      Refusal{"INSERT INTO PRICES ('ID', 'AMOUNT') VALUES (3, 123456.789)", Failure::Syntax},
                      Refusal{"INSERT INTO OTHER (ID, 'NAME') VALUES (1, 2)", Failure::Syntax},
                      Refusal{"INSERT INTO PRICES (ID AMOUNT) VALUES (1, 2)", Failure::Syntax},
                      Refusal{"INSERT INTO 'ADMIN'.'PRICES' VALUES (1, 2, 3, 4)", Failure::Syntax},
                      Refusal{"SELECT [unterminated FROM T", Failure::Syntax},
                      Refusal{"SELECT `unterminated FROM T", Failure::Syntax},
                      // other ways of writing a row that the server does not have
                      Refusal{"INSERT OR REPLACE INTO PRICES VALUES (1, 'abc', 3, 4)", Failure::NotSupported},
                      Refusal{"REPLACE INTO PRICES VALUES (1, 'abc', 3, 4)", Failure::NotSupported},
                      Refusal{"UPDATE OR IGNORE PRICES SET AMOUNT = 'abc'", Failure::NotSupported},
                      Refusal{"WITH v AS (SELECT 1, 'abc') INSERT INTO PRICES (ID, AMOUNT) SELECT * FROM v",
                              Failure::NotSupported},
                      Refusal{"INSERT INTO PRICES (ID, AMOUNT) WITH v AS (SELECT 1, 'abc') SELECT * FROM v",
                              Failure::NotSupported},
                      // WITH inside a query is refused as it is at its start
                      Refusal{"SELECT * FROM (WITH x AS (SELECT 1) SELECT * FROM x)", Failure::NotSupported},
                      Refusal{"SELECT (with recursive x AS (SELECT 1) SELECT * FROM x) FROM GENERIC.A",
                              Failure::NotSupported},
                      Refusal{"SELECT * FROM GENERIC.A WHERE a IN (WITH x AS (SELECT 1) SELECT * FROM x)",
                              Failure::NotSupported},
                      Refusal{"INSERT INTO PRICES (ID, AMOUNT) SELECT * FROM (WITH v AS (SELECT 1, 'abc') SELECT * FROM v)",
                              Failure::NotSupported},
                      Refusal{"UPDATE PRICES SET AMOUNT = (WITH v AS (SELECT 1) SELECT * FROM v)", Failure::NotSupported},
                      Refusal{"DELETE FROM PRICES WHERE ID IN (WITH v AS (SELECT 1) SELECT * FROM v)",
                              Failure::NotSupported},
                      Refusal{"CREATE VIEW V AS SELECT * FROM (WITH v AS (SELECT 1) SELECT * FROM v)",
                              Failure::NotSupported},
                      // a table's own conflict clause is INSERT OR ... by another name
                      Refusal{"CREATE TABLE P (ID INTEGER, A DECIMAL(6,2) UNIQUE ON CONFLICT IGNORE)", Failure::NotSupported},
                      Refusal{"CREATE TABLE P (ID INTEGER PRIMARY KEY ON CONFLICT REPLACE, A DECIMAL(6,2))",
                              Failure::NotSupported},
                      Refusal{"CREATE TABLE P (ID INTEGER NOT NULL ON CONFLICT FAIL)", Failure::NotSupported},
                      Refusal{"CREATE TABLE P (ID INTEGER, A DECIMAL(6,2), UNIQUE (A) ON CONFLICT ROLLBACK)",
                              Failure::NotSupported}));

// The statement puts "as " and one CRLF before the body, and the expected body still begins with
// its own CRLF. So exactly that space and the first CRLF after AS are dropped, and everything
// after them is kept.
TEST(ScriptStatement, KeepsItsBodyByteForByteWhateverItHolds)
{
    // an apostrophe inside double quotes, one in a comment without its partner, semicolons
    const std::string body = "\r\n// The Quor VYX System management generated this script. It's ok; really\r\n"
                             "sql.output(\"Error: Couldn't change X\" );\r\n/* unterminated 'quote\r\n";
    // A script statement is recognised by kind, with schema, name and body taken apart rather than
    // rewritten into storage SQL.
    const Translation t = run("create or replace script \"GENERIC\".\"RUN_A\" as \r\n" + body);
    EXPECT_EQ(t.kind, StatementKind::CreateScript);
    EXPECT_EQ(t.schema, "GENERIC");
    EXPECT_EQ(t.name, "RUN_A");
    EXPECT_EQ(t.body, body);
}

TEST(ScriptStatement, NamesWithoutQuotesAndWithoutSchemaWork)
{
    // An unquoted name keeps its case (run_b) while the schema takes the catalogue's spelling.
    // Unlike other statements, the body keeps its trailing semicolon.
    const Translation t = run("CREATE OR REPLACE SCRIPT generic.run_b AS select 1;");
    EXPECT_EQ(t.schema, "GENERIC");
    EXPECT_EQ(t.name, "run_b");
    EXPECT_EQ(t.body, "select 1;");
    // With no schema, the script goes to the user's own, here ADMIN.
    EXPECT_EQ(run("create or replace script MINE as x").schema, "ADMIN");
}

TEST(ScriptStatement, DropNamesTheScript)
{
    const Translation t = run("DROP SCRIPT \"GENERIC\".RUN_CLUSTER_1");
    EXPECT_EQ(t.kind, StatementKind::DropScript);
    EXPECT_EQ(t.schema, "GENERIC");
    EXPECT_EQ(t.name, "RUN_CLUSTER_1");
}

TEST(DataFileStatement, TakesPathAndMegabytes)
{
    // A doubled quote in the path becomes one. The size may be written "8 m" in lower case with a
    // space, and a trailing semicolon is accepted.
    for (const char* statement : {"ALTER TABLESPACE QVYX ADD DATAFILE '/data/it''s VYX10.BBD' SIZE 8M",
                                  "alter tablespace \"QVYX\" add datafile '/data/it''s VYX10.BBD' size 8 m;"}) {
        const Translation t = run(statement);
        EXPECT_EQ(t.kind, StatementKind::AlterTablespace);
        EXPECT_EQ(t.name, "QVYX");
        EXPECT_EQ(t.path, "/data/it's VYX10.BBD");
        EXPECT_EQ(t.megabytes, 8);
    }
}

TEST(StatementFile, SplitsAtSemicolonsAndSlashLinesButKeepsScriptsWhole)
{
    const std::string script = "create or replace script \"GENERIC\".\"A\" as\n"
                               "x = 'a;b'; y = 1;\n"
                               "/\n";
    // A statement ends at ';' or at a line holding only '/'. The "-- setup" line does not appear
    // in the first statement. The script statement runs to its '/' line, keeping its semicolons
    // and its final newline. The empty text between the last ';' and '/' yields no statement, so
    // there are four.
    const std::vector<std::string> statements = broadbase::splitStatements(
        "-- setup\nCREATE TABLE GENERIC.T (a VARCHAR(5));\nINSERT INTO GENERIC.T VALUES ('x;y')\n/\n" + script
        + "INSERT INTO GENERIC.T VALUES ('z');\n\n/\n");
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0], "CREATE TABLE GENERIC.T (a VARCHAR(5))");
    EXPECT_EQ(statements[1], "INSERT INTO GENERIC.T VALUES ('x;y')");
    EXPECT_EQ(statements[2], "create or replace script \"GENERIC\".\"A\" as\nx = 'a;b'; y = 1;\n");
    EXPECT_EQ(statements[3], "INSERT INTO GENERIC.T VALUES ('z')");
}

} // namespace
