// Views, tables with keys of their own, and the export function GENERIC.EXPORT4INSTALLER, through
// unixODBC as a client reaches them.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using broadbase::testing::TestServer;
using Value = std::optional<std::string>;

// Reads the whole file as raw bytes, so the CRLF line ends and the single-byte characters of an
// export are compared exactly as written. A file that cannot be opened yields an empty string
// rather than an error, so a missing export shows up as a failed comparison.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The schema and folder go in single quotes and the flags are pasted unquoted. This lets a case
// pass a wrong count or a wrong value of flags. Callers must pass a schema and folder without
// single quotes, since none are doubled here.
std::string exportCall(const std::string& schema, const std::string& folder, const std::string& flags)
{
    return "SELECT * FROM GENERIC.EXPORT4INSTALLER('" + schema + "', '" + folder + "', " + flags + ")";
}

// The fourteen flag arguments the function expects, each set to 1; the refusal cases show that two
// flags, or a 2 among them, are rejected.
const std::string AllFlags = "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1";

class Export : public ::testing::Test {
protected:
    void SetUp() override { db.open(server.dataSource(), TestServer::user(), TestServer::password()); }

    // Expects sql to fail with SQL_ERROR. If it does not, a failed expectation is recorded but the
    // method still returns, so the caller's own checks run. It hands back the server's message
    // and, when state is given, the SQLSTATE, so callers can test either or both.
    std::string failure(const std::string& sql, std::string* state = nullptr)
    {
        Diagnostic d;
        EXPECT_EQ(db.exec(sql, &d), SQL_ERROR) << sql;
        if (state)
            *state = d.state;
        return d.message;
    }

    // Exports land below the test server's folder; the relative folder "exports" that one test
    // passes resolves to this same path.
    std::filesystem::path folder() const { return server.folder() / "exports"; }

    TestServer server;
    Connection db;
};

TEST_F(Export, TablesWithTextKeysAndUniqueColumnsAreMadeAndDropped)
{
    // The primary key is on a text column and CODE is UNIQUE. The second insert reuses the day
    // with a new code, so the key alone causes the 23000 refusal. Dropping the table frees the
    // name for a new column list.
    db.run("CREATE TABLE WHSCOM12.COM_TIME (DAY_DATE CHAR(8) NOT NULL PRIMARY KEY, CODE VARCHAR(5) UNIQUE)");
    db.run("INSERT INTO WHSCOM12.COM_TIME VALUES ('20240101', 'A')");
    std::string state;
    failure("INSERT INTO WHSCOM12.COM_TIME VALUES ('20240101', 'B')", &state);
    EXPECT_EQ(state, "23000");
    db.run("DROP TABLE WHSCOM12.COM_TIME");
    db.run("CREATE TABLE WHSCOM12.COM_TIME (DAY_DATE CHAR(8) NOT NULL PRIMARY KEY)");
}

TEST_F(Export, ViewsAreMadeQueriedAndDroppedButDictionaryViewsStayUntouchable)
{
    db.run("CREATE TABLE WHSCOM12.CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, COUNTRY CHAR(2))");
    db.run("INSERT INTO WHSCOM12.CUSTOMER VALUES (1, 'BE')");
    db.run("INSERT INTO WHSCOM12.CUSTOMER VALUES (2, 'BE')");
    // The view is made with quoted names and a trailing semicolon, and then queried in lower case.
    // This shows that unquoted names find it regardless of case.
    db.run("CREATE VIEW \"WHSCOM12\".\"BY_COUNTRY\" AS SELECT COUNTRY, COUNT(*) AS N FROM WHSCOM12.CUSTOMER GROUP BY COUNTRY;");
    EXPECT_EQ(db.query("SELECT COUNTRY, N FROM whscom12.by_country"), (std::vector<Row>{{Value("BE"), Value("2")}}));

    std::string state;
    EXPECT_NE(failure("CREATE VIEW WHSCOM12.BY_COUNTRY AS SELECT 1 AS ONE", &state).find("already exists"),
              std::string::npos);
    EXPECT_EQ(state, "42S01");
    failure("CREATE VIEW NOSCHEMA.V AS SELECT 1 AS ONE", &state);
    EXPECT_EQ(state, "3F000");
    // Dictionary views, named with SYSTEM or with no schema at all, can be neither dropped nor
    // created over, each with 42000. DBA_SCHEMAS still answers afterwards.
    for (const char* dictionary : {"DROP VIEW SYSTEM.DBA_SCHEMAS", "DROP VIEW DBA_SCRIPTS",
                                   "CREATE VIEW SYSTEM.DBA_DATA_FILES AS SELECT 1 AS ONE"}) {
        failure(dictionary, &state);
        EXPECT_EQ(state, "42000") << dictionary;
    }
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM DBA_SCHEMAS").size(), 1u);

    // DROP TABLE on a view is refused with a hint to use DROP VIEW. Once the view is dropped, both
    // querying it and dropping it again report 42S02.
    EXPECT_NE(failure("DROP TABLE WHSCOM12.BY_COUNTRY", &state).find("is a view; DROP VIEW drops it"), std::string::npos);
    db.run("DROP VIEW WHSCOM12.BY_COUNTRY");
    failure("SELECT * FROM WHSCOM12.BY_COUNTRY", &state);
    EXPECT_EQ(state, "42S02");
    failure("DROP VIEW WHSCOM12.BY_COUNTRY", &state);
    EXPECT_EQ(state, "42S02");
}

TEST_F(Export, WritesTheSchemasObjectsInTheInstallersFormat)
{
    // The TABLESPACE clause is accepted here but does not appear in the exported CREATE TABLE
    // below.
    db.run("CREATE TABLE WHSCOM12.CUSTOMER (ID INTEGER NOT NULL, NAME VARCHAR(50) DEFAULT 'n/a', "
           "CITY VARCHAR(30), PRIMARY KEY (ID)) TABLESPACE \"QVYX\"");
    db.run("CREATE TABLE WHSCOM12.AREA (CODE CHAR(2) NOT NULL PRIMARY KEY)");
    db.run("CREATE TABLE GENERIC.ELSEWHERE (X INTEGER)");
    db.run("CREATE VIEW WHSCOM12.NAMES AS\nSELECT NAME\nFROM WHSCOM12.CUSTOMER");
    // The script text is sent as UTF-8 and in lower case. The export below expects the statement
    // head in upper case and the accented letter as one Windows-1252 byte.
    db.run("create or replace script \"WHSCOM12\".\"LOAD\" as\n// Caf\xc3\xa9 loads\nsql.output(\"x\");\n");
    db.run("create or replace script \"GENERIC\".\"OTHER\" as\nnothing\n");

    // The single answer row counts what was written. GENERIC.ELSEWHERE and GENERIC.OTHER are left
    // out, because only objects of the named schema are exported.
    const std::vector<Row> answer = db.query(exportCall("WHSCOM12", folder().string(), AllFlags));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NE(answer[0][0]->find("2 tables, 1 views, 0 links, 0 sources, 1 scripts"), std::string::npos)
        << *answer[0][0];

    const std::filesystem::path out = folder() / "WHSCOM12";
    // Tables come out ordered by name, AREA before CUSTOMER. Each statement is followed by a line
    // holding "/", and every line ends with CRLF, including the lines of the view's own text.
    EXPECT_EQ(readFile(out / "tables.sql"), "-- Tables of schema \"WHSCOM12\"\r\n"
                                            "CREATE TABLE \"WHSCOM12\".\"AREA\" (\r\n"
                                            "  \"CODE\" CHAR(2) NOT NULL,\r\n"
                                            "  PRIMARY KEY (\"CODE\")\r\n"
                                            ")\r\n/\r\n"
                                            "CREATE TABLE \"WHSCOM12\".\"CUSTOMER\" (\r\n"
                                            "  \"ID\" INTEGER NOT NULL,\r\n"
                                            "  \"NAME\" VARCHAR(50) DEFAULT 'n/a',\r\n"
                                            "  \"CITY\" VARCHAR(30),\r\n"
                                            "  PRIMARY KEY (\"ID\")\r\n"
                                            ")\r\n/\r\n");
    EXPECT_EQ(readFile(out / "views.sql"), "-- Views of schema \"WHSCOM12\"\r\n"
                                           "CREATE VIEW \"WHSCOM12\".\"NAMES\" AS\r\n"
                                           "SELECT NAME\r\nFROM WHSCOM12.CUSTOMER\r\n/\r\n");
    // Windows-1252: the e with an accent is one byte
    EXPECT_EQ(readFile(out / "scripts.sql"), "-- Scripts of schema \"WHSCOM12\"\r\n"
                                             "CREATE OR REPLACE SCRIPT \"WHSCOM12\".\"LOAD\"\r\nAS\r\n"
                                             "// Caf\xe9 loads\r\nsql.output(\"x\");\r\n/\r\n");
    // A kind with no objects still gets its file, holding only the heading line.
    EXPECT_EQ(readFile(out / "links.sql"), "-- Links of schema \"WHSCOM12\"\r\n");
    EXPECT_EQ(readFile(out / "sources.sql"), "-- Sources of schema \"WHSCOM12\"\r\n");
    // MASTER.sql refers to each kind's file with an @ line; only the scripts entry is checked.
    EXPECT_NE(readFile(out / "MASTER.sql").find("@scripts.sql\r\n"), std::string::npos);
}

TEST_F(Export, FlagsChooseTheKindsTheConstraintsAndWhetherAnEarlierExportIsReplaced)
{
    db.run("CREATE TABLE WHSCOM12.T (ID INTEGER NOT NULL PRIMARY KEY)");
    db.run("create or replace script \"WHSCOM12\".\"S\" as\nbody\n");
    // no tables, no scripts, no constraints; a relative folder lies in the server's folder
    db.query(exportCall("WHSCOM12", "exports", "0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"));
    EXPECT_EQ(readFile(folder() / "WHSCOM12" / "tables.sql"), "-- Tables of schema \"WHSCOM12\"\r\n");
    EXPECT_EQ(readFile(folder() / "WHSCOM12" / "scripts.sql"), "-- Scripts of schema \"WHSCOM12\"\r\n");

    std::string state;
    // Exporting into the same folder again is refused with "exists already". The lower-case schema
    // name resolves to the WHSCOM12 folder. The next call differs only in its seventh flag and
    // succeeds, rewriting tables.sql.
    EXPECT_NE(failure(exportCall("whscom12", "exports", "1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0")).find("exists already"),
              std::string::npos);
    db.query(exportCall("whscom12", "exports", "1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0"));
    // In this export the column has lost its NOT NULL and the table its PRIMARY KEY clause.
    EXPECT_EQ(readFile(folder() / "WHSCOM12" / "tables.sql"),
              "-- Tables of schema \"WHSCOM12\"\r\nCREATE TABLE \"WHSCOM12\".\"T\" (\r\n  \"ID\" INTEGER\r\n)\r\n/\r\n");
}

// The cases cover an unknown schema (3F000), too few flags, a flag of 2, an empty folder, an
// unquoted schema argument and the function called under another schema (all 42000). Because each
// is refused before anything is written, folder "x" is never created.
TEST_F(Export, RefusesWrongArgumentsAndUnknownSchemas)
{
    const struct {
        std::string sql;
        std::string state;
    } cases[] = {
        {exportCall("NOSUCH", "x", AllFlags), "3F000"},
        {exportCall("WHSCOM12", "x", "1, 1"), "42000"},
        {exportCall("WHSCOM12", "x", "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2"), "42000"},
        {exportCall("WHSCOM12", "", AllFlags), "42000"},
        {"SELECT * FROM GENERIC.EXPORT4INSTALLER(WHSCOM12, 'x')", "42000"},
        {"SELECT * FROM WHSCOM12.EXPORT4INSTALLER('WHSCOM12', 'x')", "42000"},
    };
    for (const auto& c : cases) {
        std::string state;
        failure(c.sql, &state);
        EXPECT_EQ(state, c.state) << c.sql;
    }
    EXPECT_FALSE(std::filesystem::exists(server.folder() / "x"));
}

} // namespace
