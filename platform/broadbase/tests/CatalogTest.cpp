// The catalogue functions as ODBC clients call them: SQLTables, SQLColumns, SQLGetTypeInfo, and the
// table list of unixODBC's isql.
#include "Catalog.h"
#include "OdbcClient.h"
#include "TestServer.h"
#include "broadbase/Session.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Row;
using bbtest::Statement;
using broadbase::testing::TestServer;

// A text argument of a catalogue function; nullptr stands for an argument left out.
SQLCHAR* arg(const char* text)
{
    // The ODBC prototypes take non-const SQLCHAR pointers even for input texts, hence the cast; a
    // null pointer stays null, so a left-out argument reaches the driver as a null pointer and not
    // as an empty text, which for SQLTables means something else (see the special lists below).
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text));
}

// Each test gets its own server and one connection, with tables whose names differ in just the
// places the patterns below test.
class Catalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(server.dataSource(), TestServer::user(), TestServer::password());
        // ORDERS has a key column, a default and a date, so SQLColumns yields one row of each
        // kind; ORDER_LINES and ORDERXLINES differ only at the underscore, and WHSCOM12.ORDERS
        // repeats a name in another schema.
        db.run("CREATE TABLE GENERIC.ORDERS (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT DECIMAL(12,2), "
               "NOTE VARCHAR(40) DEFAULT 'none', DAY DATE)");
        db.run("CREATE TABLE GENERIC.ORDER_LINES (ID INTEGER)");
        db.run("CREATE TABLE GENERIC.ORDERXLINES (ID INTEGER)");
        db.run("CREATE TABLE WHSCOM12.ORDERS (ID BIGINT)");
        db.run("CREATE VIEW GENERIC.BIG_ORDERS AS SELECT ID, AMOUNT FROM GENERIC.ORDERS WHERE AMOUNT > 100");
    }

    // The rows of SQLTables, each as schema, name and type.
    std::vector<Row> tables(const char* catalog, const char* schema, const char* table, const char* types)
    {
        Statement s(db);
        s.check(SQLTables(s.h, arg(catalog), SQL_NTS, arg(schema), SQL_NTS, arg(table), SQL_NTS, arg(types), SQL_NTS),
                "SQLTables");
        std::vector<Row> rows;
        // ODBC's SQLTables result has five columns (catalogue, schema, name, type, remarks); only
        // the middle three are kept, after checking that the catalogue is null.
        for (Row& row : s.rows()) {
            EXPECT_EQ(row.size(), 5u);
            EXPECT_EQ(row[0], std::nullopt); // no catalogs
            rows.push_back({row[1], row[2], row[3]});
        }
        return rows;
    }

    TestServer server;
    Connection db;
};

TEST_F(Catalog, TablesAreFoundByPatternsOfSchemaNameAndType)
{
    struct Case {
        const char* catalog;
        const char* schema;
        const char* table;
        const char* types;
        std::vector<Row> expected;
    };
    // Rows come ordered by type, then schema, then name, so in the first case the three tables
    // precede the view, and ORDERXLINES precedes ORDER_LINES because X sorts before the
    // underscore. A type list may quote its values ('TABLE') or name several (TABLE,VIEW). In the
    // special lists an empty text and a "%" pick which list is meant: schema "%" with empty
    // catalogue and table lists the schemas, types "%" lists the table types, and catalogue "%"
    // lists the catalogues, of which there are none.
    const Case cases[] = {
        {nullptr, "GENERIC", "%ORDER%", nullptr,
         {{"GENERIC", "ORDERS", "TABLE"}, {"GENERIC", "ORDERXLINES", "TABLE"}, {"GENERIC", "ORDER_LINES", "TABLE"},
          {"GENERIC", "BIG_ORDERS", "VIEW"}}},
        // _ is any one character, \_ the underscore itself; names match without regard to case
        {nullptr, "generic", "order_lines", nullptr,
         {{"GENERIC", "ORDERXLINES", "TABLE"}, {"GENERIC", "ORDER_LINES", "TABLE"}}},
        {nullptr, "GENERIC", "ORDER\\_LINES", nullptr, {{"GENERIC", "ORDER_LINES", "TABLE"}}},
        {nullptr, nullptr, "ORDERS", "'TABLE'", {{"GENERIC", "ORDERS", "TABLE"}, {"WHSCOM12", "ORDERS", "TABLE"}}},
        {nullptr, "W%", nullptr, "TABLE,VIEW", {{"WHSCOM12", "ORDERS", "TABLE"}}},
        {nullptr, "%", "%ORDERS", "VIEW", {{"GENERIC", "BIG_ORDERS", "VIEW"}}},
        {nullptr, "SYSTEM", "DBA_SCRIPT%", nullptr,
         {{"SYSTEM", "DBA_SCRIPTS", "SYSTEM TABLE"}, {"SYSTEM", "DBA_SCRIPTS_TEXT", "SYSTEM TABLE"}}},
        {"OTHER", nullptr, nullptr, nullptr, {}},
        {nullptr, "GENERIC", "NONE%", nullptr, {}},
        // the special lists: schemas, table types, catalogs
        {"", "%", "", nullptr, {{"ADMIN", std::nullopt, std::nullopt}, {"GENERIC", std::nullopt, std::nullopt},
                                {"SYSTEM", std::nullopt, std::nullopt}, {"WHSCOM12", std::nullopt, std::nullopt}}},
        {"", "", "", "%", {{std::nullopt, std::nullopt, "SYSTEM TABLE"}, {std::nullopt, std::nullopt, "TABLE"},
                           {std::nullopt, std::nullopt, "VIEW"}}},
        {"%", "", "", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schema ? c.schema : "-") + " " + (c.table ? c.table : "-"));
        EXPECT_EQ(tables(c.catalog, c.schema, c.table, c.types), c.expected);
    }
}

TEST_F(Catalog, ColumnsComeWithTheStandardResultColumns)
{
    Statement s(db);
    // Catalogue and column are null with length 0, so they are left out and every column of
    // GENERIC.ORDERS is listed.
    s.check(SQLColumns(s.h, nullptr, 0, arg("GENERIC"), SQL_NTS, arg("ORDERS"), SQL_NTS, nullptr, 0), "SQLColumns");
    // The 18 result columns of ODBC 3 SQLColumns, in their standard order.
    const char* names[] = {"TABLE_CAT",     "TABLE_SCHEM",    "TABLE_NAME",    "COLUMN_NAME",      "DATA_TYPE",
                           "TYPE_NAME",     "COLUMN_SIZE",    "BUFFER_LENGTH", "DECIMAL_DIGITS",   "NUM_PREC_RADIX",
                           "NULLABLE",      "REMARKS",        "COLUMN_DEF",    "SQL_DATA_TYPE",    "SQL_DATETIME_SUB",
                           "CHAR_OCTET_LENGTH", "ORDINAL_POSITION", "IS_NULLABLE"};
    SQLSMALLINT count = 0;
    SQLNumResultCols(s.h, &count);
    ASSERT_EQ(count, 18);
    for (SQLUSMALLINT c = 1; c <= 18; ++c) {
        char name[32] = {};
        SQLSMALLINT type = 0;
        SQLDescribeCol(s.h, c, (SQLCHAR*)name, sizeof name, nullptr, &type, nullptr, nullptr, nullptr);
        EXPECT_STREQ(name, names[c - 1]);
        // DATA_TYPE, DECIMAL_DIGITS, NUM_PREC_RADIX, NULLABLE, SQL_DATA_TYPE and SQL_DATETIME_SUB
        // are the columns ODBC types as SMALLINT.
        if (c == 5 || c == 9 || c == 10 || c == 11 || c == 14 || c == 15) {
            EXPECT_EQ(type, SQL_SMALLINT) << name;
        }
    }
    const std::optional<std::string> null;
    // Rows follow ORDINAL_POSITION. ID is NOT NULL, so NULLABLE is 0 and IS_NULLABLE is NO;
    // DECIMAL(12,2) needs a buffer of 14, its precision plus two; the VARCHAR(40) reports 160
    // bytes, four times its characters; the default comes back as the SQL literal 'none'; DATE has
    // DATA_TYPE 91, while SQL_DATA_TYPE 9 with subcode 1 is ODBC's verbose form of a date.
    EXPECT_EQ(s.rows(),
              (std::vector<Row>{
                  {null, "GENERIC", "ORDERS", "ID", "4", "INTEGER", "10", "4", "0", "10", "0", null, null, "4", null,
                   null, "1", "NO"},
                  {null, "GENERIC", "ORDERS", "AMOUNT", "3", "DECIMAL", "12", "14", "2", "10", "1", null, null, "3",
                   null, null, "2", "YES"},
                  {null, "GENERIC", "ORDERS", "NOTE", "12", "VARCHAR", "40", "160", null, null, "1", null, "'none'",
                   "12", null, "160", "3", "YES"},
                  {null, "GENERIC", "ORDERS", "DAY", "91", "DATE", "10", "6", "0", null, "1", null, null, "9", "1",
                   null, "4", "YES"}}));

    // patterns for schema, table and column; views and dictionary views have columns too
    s.check(SQLColumns(s.h, nullptr, 0, nullptr, 0, arg("%ORDERS"), SQL_NTS, arg("i_"), SQL_NTS), "SQLColumns");
    // "i_" matches ID without regard to case, in the view as well as in both ORDERS tables, and
    // the rows are ordered by schema and then by table.
    std::vector<Row> found;
    for (const Row& row : s.rows())
        found.push_back({row[1], row[2], row[3], row[5]});
    EXPECT_EQ(found, (std::vector<Row>{{"GENERIC", "BIG_ORDERS", "ID", "INTEGER"},
                                       {"GENERIC", "ORDERS", "ID", "INTEGER"},
                                       {"WHSCOM12", "ORDERS", "ID", "BIGINT"}}));
    s.check(SQLColumns(s.h, nullptr, 0, arg("SYSTEM"), SQL_NTS, arg("DBA_SCHEMAS"), SQL_NTS, nullptr, 0), "SQLColumns");
    found.clear();
    for (const Row& row : s.rows())
        found.push_back({row[3], row[5], row[6]});
    EXPECT_EQ(found, (std::vector<Row>{{"SCHEMA_NAME", "VARCHAR", "128"}}));
}

TEST_F(Catalog, TypeInfoListsTheServersTypesInOrderOfTheirNumbers)
{
    Statement s(db);
    s.check(SQLGetTypeInfo(s.h, SQL_ALL_TYPES), "SQLGetTypeInfo");
    SQLSMALLINT count = 0;
    SQLNumResultCols(s.h, &count);
    // ODBC 3 SQLGetTypeInfo returns 19 columns.
    EXPECT_EQ(count, 19);
    std::vector<std::string> names;
    // Below every type number, so the first row passes; the loop checks that DATA_TYPE never
    // decreases, for instance BIGINT -5, VARBINARY -3, then up to TIMESTAMP 93.
    int last = -1000;
    for (const Row& row : s.rows()) {
        names.push_back(*row[0]);
        EXPECT_LE(last, std::stoi(*row[1]));
        last = std::stoi(*row[1]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BIGINT", "VARBINARY", "LONG VARCHAR", "CHAR", "NUMERIC", "DECIMAL",
                                               "INTEGER", "SMALLINT", "DOUBLE", "VARCHAR", "DATE", "TIME",
                                               "TIMESTAMP"}));
    s.check(SQLGetTypeInfo(s.h, SQL_DECIMAL), "SQLGetTypeInfo");
    const std::vector<Row> decimal = s.rows();
    ASSERT_EQ(decimal.size(), 1u);
    // Column 3 is COLUMN_SIZE, column 6 CREATE_PARAMS and column 15 MAXIMUM_SCALE.
    EXPECT_EQ(decimal[0][2], "38");
    EXPECT_EQ(decimal[0][5], "precision,scale");
    EXPECT_EQ(decimal[0][14], "38");

    SQLUSMALLINT supported = SQL_FALSE;
    for (SQLUSMALLINT function : {SQL_API_SQLTABLES, SQL_API_SQLCOLUMNS, SQL_API_SQLGETTYPEINFO}) {
        SQLGetFunctions(db.dbc, function, &supported);
        EXPECT_EQ(supported, SQL_TRUE) << function;
    }
}

// unixODBC's isql lists the tables with SQLTables ("help") and a table's columns with SQLColumns
// ("help TABLE"). The password of the test server goes on isql's command line, which it needs.
TEST_F(Catalog, IsqlListsTablesAndColumns)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b runs isql without prompts, reading its commands from standard input, and -x0x09 separates
    // output columns with a tab.
    isql.start("isql", {"-b", "-x0x09", QString::fromStdString(server.dataSource()),
                        QString::fromStdString(TestServer::user()), QString::fromStdString(TestServer::password())});
    ASSERT_TRUE(isql.waitForStarted(10000));
    isql.write("help\nhelp ORDERS\n");
    // Closing standard input ends isql's command list, so it exits after the two help commands.
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    const std::string printed = isql.readAll().toStdString();
    EXPECT_EQ(isql.exitCode(), 0) << printed;
    // Each expected line starts with a tab because the null catalogue prints as an empty field;
    // the tab before the newline is the empty REMARKS.
    EXPECT_NE(printed.find("\tGENERIC\tBIG_ORDERS\tVIEW\t\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\tWHSCOM12\tORDERS\tTABLE\t\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\tSYSTEM\tDBA_SCHEMAS\tSYSTEM TABLE\t\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\tGENERIC\tORDERS\tAMOUNT\t3\tDECIMAL\t12\t14\t2\t10\t1\t\t\t3\t\t\t2\tYES\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("\tWHSCOM12\tORDERS\tID\t-5\tBIGINT\t19\t8\t0\t10\t1\t\t\t-5\t\t\t1\tYES\n"),
              std::string::npos)
        << printed;
}

// The server's look-ups in its catalogue (one or more for every statement) are prepared once per
// connection and kept; they still see what other sessions add to the catalogue.
TEST(CatalogLookups, StayPreparedAndSeeLaterChanges)
{
    TestServer server;
    // The storage is opened directly, outside any ODBC session, so its SQLite handle can be
    // inspected.
    broadbase::storage::Database db(server.folder() / "broadbase.sqlite", false, 1000);
    EXPECT_EQ(broadbase::storage::catalog::schemaName(db, "generic"), std::optional<std::string>("GENERIC"));
    // sqlite3_next_stmt with a null pointer returns the first statement prepared on the handle;
    // after one look-up there is one, and it is reset, not left busy.
    sqlite3_stmt* kept = sqlite3_next_stmt(db.handle(), nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(sqlite3_stmt_busy(kept), 0);
    EXPECT_EQ(broadbase::storage::catalog::schemaName(db, "NEWONE"), std::nullopt);
    // A look-up of another name reuses that statement: it is still the first, and none follows it.
    EXPECT_EQ(sqlite3_next_stmt(db.handle(), nullptr), kept);
    EXPECT_EQ(sqlite3_next_stmt(db.handle(), kept), nullptr);

    // The schema is created through another session; the kept statement still finds it, and
    // returns the name as it was stored, "NewOne".
    server.owner().createSchema("NewOne");
    EXPECT_EQ(broadbase::storage::catalog::schemaName(db, "NEWONE"), std::optional<std::string>("NewOne"));
    // a table made meanwhile changes the storage's schema: the kept look-up is prepared anew by itself
    server.owner().session().execute("CREATE TABLE NewOne.T (A INTEGER)");
    EXPECT_EQ(broadbase::storage::catalog::schemaName(db, "newone"), std::optional<std::string>("NewOne"));
}

} // namespace
