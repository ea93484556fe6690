// The statements that the tool set sends, word for word, through unixODBC to a server.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using broadbase::testing::TestServer;
using Value = std::optional<std::string>;

// Every server error message starts with this text, which failure() checks.
const std::string Prefix = "[Broadbase][ODBC Broadbase Driver][Broadbase Server]";

// Quoted mixed-case column names, with data and index both in tablespace QVYX.
const char* CreateParameterTable =
    "CREATE TABLE GENERIC.PARAMETERS (\"Cluster\" VARCHAR(50) , \"Property\" VARCHAR(50), \"Schema\" VARCHAR(50), "
    "\"Value\" VARCHAR(512)) TABLESPACE \"QVYX\" INDEX TABLESPACE \"QVYX\"";

class Dialect : public ::testing::Test {
protected:
    void SetUp() override { db.open(server.dataSource(), TestServer::user(), TestServer::password()); }

    // Runs sql expecting SQL_ERROR and a message that begins with Prefix (rfind at position 0). It
    // returns the diagnostic for the caller's checks. EXPECT keeps the test running after a
    // mismatch.
    Diagnostic failure(const std::string& sql)
    {
        Diagnostic d;
        EXPECT_EQ(db.exec(sql, &d), SQL_ERROR) << sql;
        EXPECT_EQ(d.message.rfind(Prefix, 0), 0u) << d.message;
        return d;
    }

    TestServer server;
    Connection db;
};

TEST_F(Dialect, ParameterTableIsMissingThenCreatedThenFilledAndRead)
{
    // Until the table is created, reading it fails with 42S02.
    EXPECT_EQ(failure("SELECT * FROM GENERIC.PARAMETERS").state, "42S02");

    db.run(CreateParameterTable);
    EXPECT_TRUE(db.query("SELECT * FROM GENERIC.PARAMETERS").empty());

    // the time dimension's rows: no "Schema" given, each statement ended by CR LF
    db.run("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'GENERIC'");
    db.run("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
           "'FIRSTDAYOFWEEK', 'Monday')\r\n");
    db.run("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
           "'TIMEDIMENSIONSTARTS', '19950101')\r\n");
    // a cluster row: all four columns, the schema empty
    db.run("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Schema\", \"Value\") VALUES ('C1', "
           "'PASSWORD', '', 'it''s \"x\"; --')");
    // without a column list
    db.run("INSERT INTO GENERIC.PARAMETERS VALUES ('C1', 'HOSTNAME', '', 'host')");

    // ORDER BY "Property" gives FIRSTDAYOFWEEK, HOSTNAME, PASSWORD, TIMEDIMENSIONSTARTS. A Schema
    // left out comes back NULL (std::nullopt); the empty text comes back as "".
    const std::vector<Row> rows = db.query("SELECT \"Cluster\", \"Property\", \"Schema\", \"Value\" FROM "
                                           "GENERIC.PARAMETERS ORDER BY \"Property\"");
    const std::vector<Row> expected = {
        {"GENERIC", "FIRSTDAYOFWEEK", std::nullopt, "Monday"},
        {"C1", "HOSTNAME", "", "host"},
        {"C1", "PASSWORD", "", "it's \"x\"; --"},
        {"GENERIC", "TIMEDIMENSIONSTARTS", std::nullopt, "19950101"},
    };
    EXPECT_EQ(rows, expected);

    // names compare without regard to case, quoted or not
    EXPECT_EQ(db.query("select \"CLUSTER\", value from generic.parameters p where P.\"property\" = 'HOSTNAME'"),
              (std::vector<Row>{{"C1", "host"}}));
}

TEST_F(Dialect, UpdateAndDeleteCountTheirRowsAndNoRowIsNoData)
{
    db.run(CreateParameterTable);
    // Three rows, A, B and C, all with Value NULL.
    for (const char* property : {"A", "B", "C"})
        db.run(std::string("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\") VALUES ('C1', '") + property
               + "')");
    // Rows B and C change, so run returns 2.
    EXPECT_EQ(db.run("UPDATE GENERIC.PARAMETERS SET \"Value\" = 'v' WHERE \"Property\" <> 'A'"), 2);
    EXPECT_EQ(db.run("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'C1' AND \"Value\" = 'v'"), 2);
    // A DELETE that matches no row returns SQL_NO_DATA rather than SQL_SUCCESS.
    EXPECT_EQ(db.exec("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'NONE'"), SQL_NO_DATA);
    // Only A is left, its Value still NULL.
    EXPECT_EQ(db.query("SELECT \"Property\", \"Value\" FROM GENERIC.PARAMETERS"), (std::vector<Row>{{"A", std::nullopt}}));
}

TEST_F(Dialect, ValuesLongerThanTheColumnAreRefusedNeverCut)
{
    db.run(CreateParameterTable);
    // 50 is the width of the Cluster column.
    const std::string fifty(50, 'x');
    std::string fiftyAccents;
    for (int i = 0; i < 50; ++i)
        fiftyAccents += "\xC3\xA9"; // é: the length counts characters, not bytes
    // Both fit: each is 50 characters, though the accents take 100 bytes.
    db.run("INSERT INTO GENERIC.PARAMETERS (\"Cluster\") VALUES ('" + fifty + "')");
    db.run("INSERT INTO GENERIC.PARAMETERS (\"Cluster\") VALUES ('" + fiftyAccents + "')");

    // 51 characters are refused with 22001 and the exact message naming the column and its limit.
    const Diagnostic tooLong = failure("INSERT INTO GENERIC.PARAMETERS (\"Cluster\") VALUES ('" + fifty + "y')");
    EXPECT_EQ(tooLong.state, "22001");
    EXPECT_EQ(tooLong.message, Prefix + "Value too long for column Cluster: at most 50 characters");
    // 513 characters against Value's limit of 512.
    EXPECT_EQ(failure("UPDATE GENERIC.PARAMETERS SET \"Value\" = '" + std::string(513, 'v') + "'").state, "22001");

    // DESC puts the accents first, since é sorts after x. Nothing cut was stored.
    EXPECT_EQ(db.query("SELECT \"Cluster\", \"Value\" FROM GENERIC.PARAMETERS ORDER BY 1 DESC"),
              (std::vector<Row>{{fiftyAccents, std::nullopt}, {fifty, std::nullopt}}));
}

// A name without schema means the user's own schema; a user without one is told that the table
// needs a schema.
TEST_F(Dialect, ATableOfAUserWithoutASchemaOfItsOwnNeedsOne)
{
    // LOADER gets no schema of its own.
    server.owner().addUser("LOADER", "pw", broadbase::PasswordCost::Minimal);
    Connection loader;
    loader.open(server.dataSource(), "LOADER", "pw");
    Diagnostic d;
    // An unqualified name needs a schema this user lacks, so it fails with 3F000.
    EXPECT_EQ(loader.exec("CREATE TABLE PB_ROWS (ID INTEGER)", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "3F000");
    EXPECT_EQ(d.message, Prefix + "Table PB_ROWS needs a schema: the user has no schema of its own");
    // Naming WHSCOM12 explicitly lets the same user create the table.
    loader.run("CREATE TABLE WHSCOM12.PB_ROWS (ID INTEGER)");
}

// An INSERT whose rows have a number of values other than its columns is refused with the storage's
// words for it, whatever columns the table has: the table is named as the user named it.
TEST_F(Dialect, AWrongNumberOfValuesNamesTheTable)
{
    // One table with a DECIMAL column and one with integers only; both must give the same words.
    db.run("CREATE TABLE WHSCOM12.EXACT (ID INTEGER, A DECIMAL(5,2))");
    db.run("CREATE TABLE WHSCOM12.PLAIN (ID INTEGER, A INTEGER)");
    for (const char* table : {"WHSCOM12.EXACT", "WHSCOM12.PLAIN"}) {
        SCOPED_TRACE(table);
        const std::string into = std::string("INSERT INTO ") + table;
        // Without a column list, the message names the table and its column count. With one, it
        // counts values against the listed columns. Every case fails with 21S01.
        const std::pair<std::string, std::string> cases[] = {
            {into + " SELECT 1", std::string("table ") + table + " has 2 columns but 1 values were supplied"},
            {into + " VALUES (1)", std::string("table ") + table + " has 2 columns but 1 values were supplied"},
            {into + " (ID, A) SELECT 1, 2, 3 UNION ALL SELECT 4, 5, 6", "3 values for 2 columns"},
            {into + " (ID, A) VALUES (1, 2, 3)", "3 values for 2 columns"},
        };
        for (const auto& [statement, message] : cases) {
            const Diagnostic d = failure(statement);
            EXPECT_EQ(d.state, "21S01") << statement;
            EXPECT_EQ(d.message, Prefix + message) << statement;
        }
    }
}

TEST_F(Dialect, TablesComeAndGoInAnySchema)
{
    db.run("CREATE TABLE WHSCOM12.COM_TIME (DAY VARCHAR(8) NOT NULL, TIME_HDL INTEGER)");
    // The quoted lower-case schema still refers to WHSCOM12, while the table and column keep their
    // quoted mixed-case names.
    db.run("CREATE TABLE \"whscom12\".\"Mixed Name\" (\"A b\" CHAR(2))");
    // Unquoted lower-case names find WHSCOM12.COM_TIME.
    db.run("INSERT INTO whscom12.com_time VALUES ('18000101', 1009999999)");
    db.run("INSERT INTO WHSCOM12.\"Mixed Name\" VALUES ('ab')");
    EXPECT_EQ(db.query("SELECT t.DAY, m.\"A b\" FROM WHSCOM12.COM_TIME t, WHSCOM12.\"Mixed Name\" m"),
              (std::vector<Row>{{"18000101", "ab"}}));

    // A duplicate table fails with 42S01, an unknown schema with 3F000, and an unknown tablespace
    // is named in the message. Leaving out the NOT NULL DAY gives 23000, an unknown column 42S22,
    // and a misspelt keyword 42000.
    EXPECT_EQ(failure("CREATE TABLE WHSCOM12.COM_TIME (X INTEGER)").state, "42S01");
    EXPECT_EQ(failure("CREATE TABLE NOSCHEMA.T (X INTEGER)").state, "3F000");
    EXPECT_EQ(failure("CREATE TABLE GENERIC.T (X INTEGER) TABLESPACE \"NOPE\"").message,
              Prefix + "Tablespace NOPE does not exist");
    EXPECT_EQ(failure("INSERT INTO WHSCOM12.COM_TIME (TIME_HDL) VALUES (1)").state, "23000");
    EXPECT_EQ(failure("SELECT NOPE FROM WHSCOM12.COM_TIME").state, "42S22");
    EXPECT_EQ(failure("SELEC 1").state, "42000");

    // After the drop, both reading and dropping again give 42S02.
    db.run("DROP TABLE WHSCOM12.COM_TIME");
    EXPECT_EQ(failure("SELECT * FROM WHSCOM12.COM_TIME").state, "42S02");
    EXPECT_EQ(failure("DROP TABLE WHSCOM12.COM_TIME").state, "42S02");
}

TEST_F(Dialect, DictionaryViewsListSchemasAndDataFiles)
{
    // Four schemas, in name order.
    EXPECT_EQ(db.query("SELECT SCHEMA_NAME FROM SYSTEM.DBA_SCHEMAS"),
              (std::vector<Row>{{"ADMIN"}, {"GENERIC"}, {"SYSTEM"}, {"WHSCOM12"}}));
    // The unqualified DBA_SCHEMAS resolves to the SYSTEM view, and the mixed-case keywords and
    // alias are accepted.
    EXPECT_EQ(db.query("Select DBA_SCHEMAS.SCHEMA_NAME As schem from DBA_SCHEMAS  WHERE DBA_SCHEMAS.SCHEMA_NAME Not "
                       "In ('SYSTEM', 'GENERIC')"),
              (std::vector<Row>{{"ADMIN"}, {"WHSCOM12"}}));
    // The one data file lies under the server's folder, in data/QVYXVYX01.BBD. Block counts come
    // back as text.
    const std::string file = (server.folder() / "data" / "QVYXVYX01.BBD").string();
    EXPECT_EQ(db.query("SELECT file_name, total_blocks, free_blocks, tablespace_name FROM dba_data_files"),
              (std::vector<Row>{{file, "640", "640", "QVYX"}}));

    // the catalogue's own tables stay out of reach
    db.run("CREATE TABLE GENERIC.T (A VARCHAR(10))");
    // bb_users can be neither used in an expression (42000) nor read through SYSTEM (42S02, as if
    // absent). The dictionary views refuse DROP and INSERT with 42000.
    EXPECT_EQ(failure("SELECT * FROM GENERIC.T WHERE A IN bb_users").state, "42000");
    EXPECT_EQ(failure("SELECT * FROM SYSTEM.bb_users").state, "42S02");
    EXPECT_EQ(failure("DROP TABLE SYSTEM.DBA_SCHEMAS").state, "42000");
    EXPECT_EQ(failure("INSERT INTO SYSTEM.DBA_SCHEMAS VALUES ('X')").state, "42000");
}

TEST_F(Dialect, ScriptsAreStoredWholeReplacedListedAndDropped)
{
    // A generated cluster script: its head line ends with a blank, its body holds quotes, apostrophes
    // inside double quotes, comments and semicolons.
    const std::string body = "\r\n// The Quor VYX System management generated this script. Do not change it manually.\r\n"
                             "// Cluster: C1\r\n\r\n"
                             "execute method \"GENERIC\".PollGetQuorFiles.Log('Info','C1 starts running.');\r\n"
                             "     sql.output(\"Error: Couldn't change WHSCOM12.COM_LINK\" );\r\n"
                             "execute method \"GENERIC\".PollGetQuorFiles.Poll('D:\\it''s' ,5,300);\r\n";
    // The head line ends in a blank before CR LF. The stored text is everything after the head
    // line, including the body's own leading CR LF.
    db.run("create or replace script \"GENERIC\".\"RUN_C1\" as \r\n" + body);
    db.run("create or replace script \"WHSCOM12\".\"GENERATE_TIME\" as\r\n// TIMESTART: 19950101\r\n");
    // Lower-case quoted names replace RUN_C1 rather than adding a script. The listing then shows
    // the name as last spelt, run_c1, and the text is still found under 'RUN_C1'.
    db.run("create or replace script \"generic\".\"run_c1\" as \r\n" + body + "// again\r\n");

    EXPECT_EQ(db.query("SELECT SCHEMA_NAME, SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS"),
              (std::vector<Row>{{"GENERIC", "run_c1"}, {"WHSCOM12", "GENERATE_TIME"}}));
    EXPECT_EQ(db.query("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT WHERE SCHEMA_NAME = 'GENERIC' AND SCRIPT_NAME = "
                       "'RUN_C1'"),
              (std::vector<Row>{{body + "// again\r\n"}}));

    // The unquoted RUN_C1 finds the script that is now listed as run_c1.
    db.run("DROP SCRIPT \"GENERIC\".RUN_C1");
    const Diagnostic missing = failure("DROP SCRIPT \"GENERIC\".RUN_C1");
    EXPECT_EQ(missing.state, "42S02");
    EXPECT_EQ(missing.message, Prefix + "Script GENERIC.RUN_C1 does not exist");
    // An unknown schema fails with 3F000.
    EXPECT_EQ(failure("create or replace script \"NOPE\".\"X\" as x").state, "3F000");
    // Only GENERATE_TIME remains.
    EXPECT_EQ(db.query("SELECT SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS"), (std::vector<Row>{{"GENERATE_TIME"}}));
}

TEST_F(Dialect, DataFilesAreAddedWithFreeBlocksAndRefusedWhenTheyCannotBe)
{
    const std::filesystem::path added = server.folder() / "data" / "QVYXVYX10.BBD";
    // 8M means 8 * 1024 * 1024 = 8388608 bytes, and the new file has that size at once.
    db.run("ALTER TABLESPACE QVYX ADD DATAFILE '" + added.string() + "' SIZE 8M");
    EXPECT_TRUE(std::filesystem::exists(added));
    EXPECT_EQ(std::filesystem::file_size(added), 8u * 1024 * 1024);
    // 8388608 bytes make 256 blocks, so each block is 32768 bytes, all free at first.
    EXPECT_EQ(db.query("SELECT total_blocks, free_blocks FROM dba_data_files WHERE file_name = '" + added.string() + "'"),
              (std::vector<Row>{{"256", "256"}}));

    struct Case {
        std::string statement;
        std::string message;
    };
    const std::string exists = added.string();
    const std::string noFolder = (server.folder() / "nofolder" / "X.BBD").string();
    // An existing file, an unknown tablespace and a folder that doesn't exist. Each fails with
    // HY000 and its own message; the last carries the system's error text.
    const Case cases[] = {
        {"ALTER TABLESPACE QVYX ADD DATAFILE '" + exists + "' SIZE 8M", "Data file " + exists + " already exists"},
        {"ALTER TABLESPACE NOPE ADD DATAFILE '" + exists + "x' SIZE 8M", "Tablespace NOPE does not exist"},
        {"ALTER TABLESPACE QVYX ADD DATAFILE '" + noFolder + "' SIZE 8M",
         "Could not create data file " + noFolder + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        const Diagnostic d = failure(c.statement);
        EXPECT_EQ(d.state, "HY000");
        EXPECT_EQ(d.message, Prefix + c.message);
    }
    // The failures add nothing: only the original file and the one added above remain.
    EXPECT_EQ(db.query("SELECT count(*) FROM dba_data_files"), (std::vector<Row>{{"2"}}));
}

} // namespace
