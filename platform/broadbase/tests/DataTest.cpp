// Reading and sending values: long texts in pieces, bound columns and parameters, conversions,
// descriptions of result columns, diagnostics.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Row;
using bbtest::Statement;
using broadbase::testing::TestServer;

// Fixture for every test here. gtest builds a new one for each test, so each test gets its own
// TestServer and Connection, opened as the server's user with GENERIC.T already created.
class Data : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(server.dataSource(), TestServer::user(), TestServer::password());
        // GENERIC.T is the table most tests fill: NAME holds up to 50 characters, VAL up to 512, N
        // an integer. Tests that need other types create their own tables.
        db.run("CREATE TABLE GENERIC.T (NAME VARCHAR(50), VAL VARCHAR(512), N INTEGER)");
    }

    // Runs a query and moves to its first row.
    void queryFirstRow(Statement& s, const std::string& sql)
    {
        // Both calls go through Statement::check, labelled with the SQL text so that a failure
        // names its query.
        s.check(SQLExecDirect(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS), sql.c_str());
        s.check(SQLFetch(s.h), "SQLFetch");
    }

    TestServer server;
    Connection db;
};

// A script text read the way the comparison program reads it: chunks of 49152 bytes up to the
// text's true size, which the first call reports.
TEST_F(Data, LongTextsComeInPiecesWithTheirTrueRemainingLength)
{
    // Three sizes around the 49152-byte chunk: exactly one chunk, one byte over, and three full
    // chunks plus 7 bytes.
    for (std::size_t size : {std::size_t(49152), std::size_t(49153), std::size_t(3 * 49152 + 7)}) {
        std::string body;
        // The repeating alphabet makes a misplaced, dropped or repeated chunk change the text
        // compared at the end.
        for (std::size_t i = 0; body.size() < size; ++i)
            body += static_cast<char>('a' + i % 26);
        // Each size gets its own script in WHSCOM12, S49152 and so on, which the query below reads
        // back by that name.
        db.run("create or replace script \"WHSCOM12\".\"S" + std::to_string(size) + "\" as\n" + body);

        Statement s(db);
        queryFirstRow(s, "SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT WHERE SCHEMA_NAME = 'WHSCOM12' AND SCRIPT_NAME = 'S"
                             + std::to_string(size) + "'");
        SQLLEN type = 0;
        // The TEXT column has to describe itself as SQL_LONGVARCHAR.
        SQLColAttribute(s.h, 1, SQL_DESC_TYPE, nullptr, 0, nullptr, &type);
        EXPECT_EQ(type, SQL_LONGVARCHAR);

        std::string text;
        std::vector<SQLLEN> remaining;
        // Room for 49152 characters plus the terminator that SQL_C_CHAR writes, so each full piece
        // carries exactly 49152 bytes of text.
        std::vector<char> chunk(49152 + 1);
        SQLRETURN rc;
        // emplace_back adds a slot for every call, the final SQL_NO_DATA one included. The driver
        // writes into it the length still left before this piece.
        while ((rc = SQLGetData(s.h, 1, SQL_C_CHAR, chunk.data(), static_cast<SQLLEN>(chunk.size()),
                                &remaining.emplace_back()))
               != SQL_NO_DATA) {
            ASSERT_TRUE(SQL_SUCCEEDED(rc)) << s.diag().message;
            // The indicator counts what was left before this call, so only the smaller of it and
            // 49152 was written. For size 49153 the calls report 49153 then 1, appending 49152
            // then 1 bytes.
            const SQLLEN got = std::min<SQLLEN>(remaining.back(), 49152);
            text.append(chunk.data(), static_cast<std::size_t>(got));
            // A piece is cut, and reported with 01004, exactly when more remained than the buffer
            // holds. The last piece returns SQL_SUCCESS.
            EXPECT_EQ(rc, remaining.back() > 49152 ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
            if (rc == SQL_SUCCESS_WITH_INFO) {
                EXPECT_EQ(s.diag().state, "01004");
            }
        }
        remaining.pop_back(); // the call that said SQL_NO_DATA
        EXPECT_EQ(text, body);
        // For 147463 bytes (3 * 49152 + 7) the expected lengths are 147463, 98311, 49159 and 7.
        // For 49152 there is a single 49152.
        std::vector<SQLLEN> expected;
        for (SQLLEN left = static_cast<SQLLEN>(size); left > 0; left -= 49152)
            expected.push_back(left);
        EXPECT_EQ(remaining, expected) << size;
    }
}

TEST_F(Data, BinaryAndWidePiecesFollowTheSameRule)
{
    const std::string value = "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80!"; // Zürich € 😀!
    // The value goes in as literal UTF-8 text of 17 bytes.
    db.run("INSERT INTO GENERIC.T (VAL) VALUES ('" + value + "')");

    Statement s(db);
    queryFirstRow(s, "SELECT VAL FROM GENERIC.T");
    std::string bytes;
    char piece[4];
    SQLLEN indicator = 0;
    std::vector<SQLLEN> remaining;
    // SQL_C_BINARY writes no terminator, so each call fills all 4 bytes until the last. By the
    // first test's rule the indicators run 17, 13, 9, 5, 1.
    while (SQLGetData(s.h, 1, SQL_C_BINARY, piece, sizeof piece, &indicator) != SQL_NO_DATA) {
        remaining.push_back(indicator);
        bytes.append(piece, static_cast<std::size_t>(std::min<SQLLEN>(indicator, sizeof piece)));
    }
    EXPECT_EQ(bytes, value);
    // The first indicator is the whole length, 17 bytes.
    EXPECT_EQ(remaining.front(), static_cast<SQLLEN>(value.size()));
    // After SQL_NO_DATA the column stays consumed. To read the value again, the cursor is closed
    // and the query is run once more.
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_BINARY, piece, sizeof piece, &indicator), SQL_NO_DATA); // read already
    SQLCloseCursor(s.h);
    queryFirstRow(s, "SELECT VAL FROM GENERIC.T");

    // UTF-16 in buffers of three characters (two and a terminator); a surrogate pair may be split
    const std::u16string expected = u"Z\u00FCrich \u20AC \U0001F600!";
    std::u16string wide;
    // Three SQLWCHAR units: two characters and the terminator.
    SQLWCHAR buffer[3];
    remaining.clear();
    SQLRETURN rc;
    while ((rc = SQLGetData(s.h, 1, SQL_C_WCHAR, buffer, sizeof buffer, &indicator)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(rc));
        remaining.push_back(indicator);
        // indicator / 2 turns the bytes left into UTF-16 units. At most 2 were written before the
        // terminator, so the emoji's surrogate pair may arrive split across two calls.
        const SQLLEN chars = std::min<SQLLEN>(indicator / 2, 2);
        wide.append(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(chars));
    }
    EXPECT_EQ(wide, expected);
    // 12 UTF-16 units, with the emoji counting as two, give 24 bytes in the first indicator.
    EXPECT_EQ(remaining.front(), static_cast<SQLLEN>(expected.size() * 2));
}

TEST_F(Data, BoundColumnsAreFilledOnEveryFetchAndCutWithAWarning)
{
    db.run("INSERT INTO GENERIC.T VALUES ('first', '', 7)");
    db.run("INSERT INTO GENERIC.T VALUES ('a longer name', NULL, NULL)");
    Statement s(db);
    // DESC puts 'first' before 'a longer name', since f sorts after a.
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT NAME, VAL, N FROM GENERIC.T ORDER BY NAME DESC", SQL_NTS), "query");
    // Six bytes: five characters and the terminator. 'first' fits exactly; 'a longer name' does
    // not.
    char name[6];
    char val[10];
    // -1 is a value that the first row's 7 must overwrite.
    SQLINTEGER n = -1;
    SQLLEN nameInd = 0, valInd = 0, nInd = 0;
    SQLBindCol(s.h, 1, SQL_C_CHAR, name, sizeof name, &nameInd);
    SQLBindCol(s.h, 2, SQL_C_CHAR, val, sizeof val, &valInd);
    // For a fixed-size C type ODBC ignores the buffer length, hence 0.
    SQLBindCol(s.h, 3, SQL_C_SLONG, &n, 0, &nInd);

    // Bound buffers are written by SQLFetch itself, with no SQLGetData call.
    ASSERT_EQ(SQLFetch(s.h), SQL_SUCCESS);
    EXPECT_STREQ(name, "first");
    EXPECT_EQ(valInd, 0); // '' is a value of length 0 ...
    EXPECT_STREQ(val, "");
    EXPECT_EQ(n, 7);

    ASSERT_EQ(SQLFetch(s.h), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(s.diag().state, "01004");
    // The 13-character name is cut to its first five characters. Its indicator keeps the full
    // length 13, and the fetch as a whole reports 01004.
    EXPECT_STREQ(name, "a lon");
    EXPECT_EQ(nameInd, 13);
    EXPECT_EQ(valInd, SQL_NULL_DATA); // ... and NULL is none
    EXPECT_EQ(nInd, SQL_NULL_DATA);

    EXPECT_EQ(SQLFetch(s.h), SQL_NO_DATA);
}

TEST_F(Data, NumbersConvertBothWaysAndBadTextIsRefused)
{
    // 2147483647 is the largest 32-bit signed value, so N + 1 overflows SQL_C_SLONG.
    db.run("INSERT INTO GENERIC.T VALUES ('12', 'abc', 2147483647)");
    Statement s(db);
    queryFirstRow(s, "SELECT NAME, VAL, N, N + 1 FROM GENERIC.T");
    SQLINTEGER i = 0;
    SQLLEN ind = 0;
    // NAME holds the text '12', which converts to the integer 12.
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_SLONG, &i, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(i, 12);
    // 'abc' is no number, so it fails with 22018, invalid character value.
    EXPECT_EQ(SQLGetData(s.h, 2, SQL_C_SLONG, &i, 0, &ind), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22018");
    // Column 4, N + 1, is 2147483648: out of range for SQL_C_SLONG (22003), yet it fits
    // SQL_C_SBIGINT.
    EXPECT_EQ(SQLGetData(s.h, 4, SQL_C_SLONG, &i, 0, &ind), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22003");
    SQLBIGINT big = 0;
    EXPECT_EQ(SQLGetData(s.h, 4, SQL_C_SBIGINT, &big, 0, &ind), SQL_SUCCESS);
    EXPECT_EQ(big, 2147483648LL);
    char text[32];
    // The other way round: an integer column read as characters.
    EXPECT_EQ(SQLGetData(s.h, 3, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
    EXPECT_STREQ(text, "2147483647");
}

// A number in a character buffer may lose digits of its fraction (01004), never of its whole part or
// its sign: that would be another number (22003).
TEST_F(Data, NumbersInTooSmallCharacterBuffersLoseOnlyTheirFraction)
{
    // One column per kind of number, plus V, a text of digits, to contrast with I.
    db.run("CREATE TABLE GENERIC.NUM (S SMALLINT, I INTEGER, NI INTEGER, B BIGINT, D DECIMAL(12,3), "
           "ND DECIMAL(12,3), R DOUBLE, E DOUBLE, V VARCHAR(20))");
    db.run("INSERT INTO GENERIC.NUM VALUES (-12345, 123456789, -123456789, -1234567890123, 12345.678, -12345.678, "
           "1234.5, 1.5e20, '123456789')");
    struct Case {
        const char* value;    // what the query selects
        SQLSMALLINT cType;
        std::size_t capacity; // characters, the terminator included
        const char* state;    // "" when it fits
        const char* text;     // what the buffer holds unless 22003
    };
    // Worked case: D is 12345.678. Capacity 6 leaves room only for '12345', so the fraction is
    // lost (01004). Capacity 5 cannot hold the whole part, so it fails with 22003.
    const Case cases[] = {
        {"I", SQL_C_CHAR, 2, "22003", ""},
        {"I", SQL_C_CHAR, 9, "22003", ""},
        {"I", SQL_C_CHAR, 10, "", "123456789"},
        {"123456789", SQL_C_CHAR, 2, "22003", ""}, // a number of no column
        {"NI", SQL_C_CHAR, 10, "22003", ""},       // the sign is part of the number
        {"NI", SQL_C_CHAR, 11, "", "-123456789"},
        {"S", SQL_C_CHAR, 6, "22003", ""},
        {"S", SQL_C_CHAR, 7, "", "-12345"},
        {"B", SQL_C_CHAR, 5, "22003", ""},
        {"D", SQL_C_CHAR, 5, "22003", ""},
        {"D", SQL_C_CHAR, 6, "01004", "12345"},
        {"D", SQL_C_CHAR, 8, "01004", "12345.6"},
        {"D", SQL_C_CHAR, 10, "", "12345.678"},
        {"ND", SQL_C_CHAR, 6, "22003", ""},
        {"ND", SQL_C_CHAR, 7, "01004", "-12345"},
        {"R", SQL_C_CHAR, 4, "22003", ""},
        {"R", SQL_C_CHAR, 5, "01004", "1234"},
        {"E", SQL_C_CHAR, 7, "22003", ""}, // a cut exponent would be another number
        {"E", SQL_C_CHAR, 8, "", "1.5e+20"},
        {"V", SQL_C_CHAR, 2, "01004", "1"}, // a text of digits is a text: cut as one
        {"I", SQL_C_WCHAR, 9, "22003", ""},
        {"I", SQL_C_WCHAR, 10, "", "123456789"},
        {"ND", SQL_C_WCHAR, 6, "22003", ""},
        {"ND", SQL_C_WCHAR, 7, "01004", "-12345"},
        {"R", SQL_C_WCHAR, 4, "22003", ""},
    };
    for (const Case& c : cases) {
        // Labels each failure, for example 'D char[6]'.
        const std::string what = std::string(c.value) + (c.cType == SQL_C_CHAR ? " char[" : " wchar[")
                                 + std::to_string(c.capacity) + "]";
        Statement s(db);
        queryFirstRow(s, std::string("SELECT ") + c.value + " FROM GENERIC.NUM");
        // SQL_C_WCHAR capacities count SQLWCHAR units, so the byte sizes are the capacity times
        // the unit.
        const std::size_t unit = c.cType == SQL_C_CHAR ? 1 : sizeof(SQLWCHAR);
        // The buffer is one unit larger than the driver is told and is filled with 0x7F. A write
        // past the given length, or a missing terminator, then shows up in the text read below.
        std::vector<char> buffer(c.capacity * unit + unit, '\x7F');
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(s.h, 1, c.cType, buffer.data(), static_cast<SQLLEN>(c.capacity * unit), &indicator);
        // Diagnostics are read only for non-success returns, so a case that fits expects the empty
        // state.
        const std::string state = rc == SQL_SUCCESS ? "" : s.diag().state;
        EXPECT_EQ(state, c.state) << what;
        // The expected return follows the state: none means SQL_SUCCESS, 22003 means SQL_ERROR,
        // and any other (01004) means SQL_SUCCESS_WITH_INFO.
        EXPECT_EQ(rc, *c.state == '\0' ? SQL_SUCCESS : std::strcmp(c.state, "22003") == 0 ? SQL_ERROR
                                                                                          : SQL_SUCCESS_WITH_INFO)
            << what;
        // After 22003 the buffer's content is not checked.
        if (rc == SQL_ERROR)
            continue;
        std::string text;
        // Takes the first byte of each unit as its character, up to the terminator or the buffer's
        // end.
        for (std::size_t i = 0; i * unit < buffer.size() && buffer[i * unit] != '\0'; ++i)
            text += buffer[i * unit];
        EXPECT_EQ(text, c.text) << what;
    }

    // a bound column follows the same rule when the row is fetched
    Statement s(db);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT I FROM GENERIC.NUM", SQL_NTS), "query");
    // Two bytes leave room for one digit and the terminator, too small for 123456789.
    char two[2] = {'x', 'x'};
    SQLLEN indicator = 0;
    SQLBindCol(s.h, 1, SQL_C_CHAR, two, sizeof two, &indicator);
    // The conversion error surfaces from SQLFetch, since that is where bound columns are filled.
    EXPECT_EQ(SQLFetch(s.h), SQL_ERROR);
    EXPECT_EQ(s.diag().state, "22003");
}

TEST_F(Data, ColumnsAreDescribedByTheirDeclaredTypes)
{
    Statement s(db);
    // Only prepared: the descriptions below are read before execution.
    s.check(SQLPrepare(s.h, (SQLCHAR*)"SELECT NAME, VAL, N, count(*) AS Total FROM GENERIC.T", SQL_NTS), "prepare");
    SQLSMALLINT columns = 0;
    SQLNumResultCols(s.h, &columns);
    ASSERT_EQ(columns, 4);
    struct Expected {
        const char* name;
        SQLSMALLINT type;
        SQLULEN size;
    };
    // Before the statement runs, count(*) is described as VARCHAR of size 255. N is INTEGER of
    // size 10, the digits of a 32-bit integer.
    const Expected expected[] = {{"NAME", SQL_VARCHAR, 50}, {"VAL", SQL_VARCHAR, 512}, {"N", SQL_INTEGER, 10},
                                 {"Total", SQL_VARCHAR, 255}};
    for (SQLUSMALLINT c = 1; c <= 4; ++c) {
        char name[32] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        ASSERT_EQ(SQLDescribeCol(s.h, c, (SQLCHAR*)name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
                  SQL_SUCCESS);
        EXPECT_STREQ(name, expected[c - 1].name);
        EXPECT_EQ(type, expected[c - 1].type) << name;
        EXPECT_EQ(size, expected[c - 1].size) << name;
    }
    // an expression takes the type of its first value once the statement has run
    s.check(SQLExecute(s.h), "execute");
    SQLSMALLINT type = 0;
    // nullptr stands for each output not wanted. After SQLExecute, column 4 must report
    // SQL_BIGINT.
    SQLDescribeCol(s.h, 4, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, SQL_BIGINT);
    char label[32] = {};
    // label is reused: 'GENERIC' overwrites 'T', its own terminator included.
    SQLColAttribute(s.h, 1, SQL_DESC_TABLE_NAME, label, sizeof label, nullptr, nullptr);
    EXPECT_STREQ(label, "T");
    SQLColAttribute(s.h, 1, SQL_DESC_SCHEMA_NAME, label, sizeof label, nullptr, nullptr);
    EXPECT_STREQ(label, "GENERIC");
}

TEST_F(Data, PreparedStatementsRunAgainWithNewParameterValues)
{
    Statement insert(db);
    insert.check(SQLPrepare(insert.h, (SQLCHAR*)"INSERT INTO GENERIC.T (NAME, VAL, N) VALUES (?, ?, ?)", SQL_NTS),
                 "prepare");
    SQLSMALLINT count = 0;
    SQLNumParams(insert.h, &count);
    EXPECT_EQ(count, 3);
    // Executing with three markers and nothing bound fails with 07002.
    EXPECT_EQ(SQLExecute(insert.h), SQL_ERROR);
    EXPECT_EQ(insert.diag().state, "07002");

    char name[64];
    // SQL_NTS makes the driver measure the name up to its terminator at each execution.
    SQLLEN nameInd = SQL_NTS;
    SQLWCHAR val[16];
    SQLLEN valInd = SQL_NTS;
    SQLINTEGER n = 0;
    SQLLEN nInd = 0;
    // The bindings hold addresses, so each SQLExecute below reads whatever name, val and n contain
    // at that moment, with no rebinding.
    SQLBindParameter(insert.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 50, 0, name, sizeof name, &nameInd);
    SQLBindParameter(insert.h, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 512, 0, val, sizeof val, &valInd);
    SQLBindParameter(insert.h, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &n, 0, &nInd);
    // Names with quotes, semicolons and SQL words must be stored exactly as written, doubled
    // apostrophes included. This shows the values never become part of the statement's text.
    const char* names[] = {"O'Brien; DROP TABLE GENERIC.T --", "it''s", ""};
    for (int i = 0; i < 3; ++i) {
        std::strcpy(name, names[i]);
        // Rows 0 and 1 send 'été 0' and 'été 1'. Row 2 sends an empty text, but valInd below marks
        // it NULL.
        const std::u16string text = i == 2 ? std::u16string() : u"\u00E9t\u00E9 " + std::u16string(1, u'0' + i);
        // The terminator is copied too, which SQL_NTS relies on.
        std::memcpy(val, text.c_str(), (text.size() + 1) * sizeof(SQLWCHAR));
        n = i;
        valInd = i == 2 ? SQL_NULL_DATA : SQL_NTS;
        insert.check(SQLExecute(insert.h), "execute");
    }
    // ORDER BY N restores the loop's order. VAL comes back as UTF-8, and the NULL comes back as
    // std::nullopt.
    EXPECT_EQ(db.query("SELECT NAME, VAL, N FROM GENERIC.T ORDER BY N"),
              (std::vector<Row>{{"O'Brien; DROP TABLE GENERIC.T --", "\xC3\xA9t\xC3\xA9 0", "0"},
                                {"it''s", "\xC3\xA9t\xC3\xA9 1", "1"},
                                {"", std::nullopt, "2"}}));

    // the setup library's size query: a bound parameter compared as a plain value
    Statement sizes(db);
    sizes.check(SQLPrepare(sizes.h,
                           (SQLCHAR*)"SELECT file_name, total_blocks, free_blocks FROM dba_data_files WHERE "
                                     "tablespace_name = ?",
                           SQL_NTS),
                "prepare");
    char tablespace[32];
    SQLLEN tablespaceInd = SQL_NTS;
    // Column size 31 with a 32-byte buffer leaves room for the terminator.
    SQLBindParameter(sizes.h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 31, 0, tablespace, sizeof tablespace,
                     &tablespaceInd);
    char file[256];
    SQLINTEGER total = 0, free = 0;
    SQLLEN fileInd = 0, totalInd = 0, freeInd = 0;
    for (const char* candidate : {"QVYX", "QVYX' OR '1'='1", "qvyx"}) {
        std::strcpy(tablespace, candidate);
        sizes.check(SQLExecute(sizes.h), "execute");
        // Columns are bound again after each execution. The SQLCloseCursor below lets the next
        // SQLExecute run on the same statement.
        SQLBindCol(sizes.h, 1, SQL_C_CHAR, file, sizeof file, &fileInd);
        SQLBindCol(sizes.h, 2, SQL_C_SLONG, &total, 0, &totalInd);
        SQLBindCol(sizes.h, 3, SQL_C_SLONG, &free, 0, &freeInd);
        int rows = 0;
        while (SQLFetch(sizes.h) == SQL_SUCCESS)
            ++rows;
        SQLCloseCursor(sizes.h);
        // A candidate with an apostrophe is compared whole, as one value, so it matches no
        // tablespace rather than widening the query.
        if (std::strchr(candidate, '\'') != nullptr) {
            EXPECT_EQ(rows, 0);
        } else {
            EXPECT_EQ(rows, 1) << candidate; // names compare without regard to case
            // 640 total and 640 free blocks, the same figures the dialect tests' dba_data_files
            // query expects for the QVYX file.
            EXPECT_EQ(total, 640);
            EXPECT_EQ(free, 640);
        }
    }
}

// A text column holds texts: bytes bound as binary are no text of it (and could not be read back as
// one), so every kind of text column refuses them with 22018, in an INSERT as in an UPDATE, and keeps
// what it held. A binary column keeps them byte for byte.
TEST_F(Data, BytesBoundAsBinaryAreRefusedByTextColumnsAndKeptByBinaryColumns)
{
    // L, V and C are the three text kinds refused below. X is the binary column that keeps the
    // bytes.
    db.run("CREATE TABLE GENERIC.B (L LONG VARCHAR, V VARCHAR(10), C CHAR(3), X VARBINARY(10))");
    db.run("INSERT INTO GENERIC.B VALUES ('a', 'b', 'c', NULL)");
    // Three bytes, the first a zero, kept by giving the length explicitly.
    const std::string bytes("\x00\xff\x01", 3);
    // length is the lambda's local and serves as the bound indicator. Binding and execution
    // therefore both happen inside one call, while length exists.
    auto executeWithBytes = [&](Statement& s, const std::string& sql) {
        SQLLEN length = static_cast<SQLLEN>(bytes.size());
        // The column size is the byte count, 3.
        s.check(SQLBindParameter(s.h, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, bytes.size(), 0,
                                 const_cast<char*>(bytes.data()), length, &length),
                "bind");
        return SQLExecDirect(s.h, (SQLCHAR*)sql.c_str(), SQL_NTS);
    };
    struct Refusal {
        const char* sql;
        const char* message;
    };
    for (const Refusal& r : {Refusal{"INSERT INTO GENERIC.B (L) VALUES (?)", "column L of type LONG VARCHAR"},
                             Refusal{"UPDATE GENERIC.B SET L = ?", "column L of type LONG VARCHAR"},
                             Refusal{"INSERT INTO GENERIC.B (V) VALUES (?)", "column V of type VARCHAR"},
                             Refusal{"UPDATE GENERIC.B SET C = ?", "column C of type CHAR"}}) {
        Statement s(db);
        EXPECT_EQ(executeWithBytes(s, r.sql), SQL_ERROR) << r.sql;
        // Read once into d, so the state, native code and message all come from the same record.
        const bbtest::Diagnostic d = s.diag();
        EXPECT_EQ(d.state, "22018") << r.sql;
        EXPECT_EQ(d.native, 3008) << r.sql;
        EXPECT_NE(d.message.find(std::string("Invalid character value for ") + r.message), std::string::npos)
            << d.message;
    }
    // None of the refused statements changed the row.
    EXPECT_EQ(db.query("SELECT L, V, C FROM GENERIC.B"), (std::vector<Row>{{"a", "b", "c"}}));

    Statement update(db);
    ASSERT_EQ(executeWithBytes(update, "UPDATE GENERIC.B SET X = ?"), SQL_SUCCESS) << update.diag().message;
    Statement read(db);
    queryFirstRow(read, "SELECT X FROM GENERIC.B");
    // Eight zeroed bytes. length reports 3, so only the stored bytes are compared.
    char back[8] = {};
    SQLLEN length = 0;
    read.check(SQLGetData(read.h, 1, SQL_C_BINARY, back, sizeof back, &length), "SQLGetData");
    EXPECT_EQ(std::string(back, static_cast<std::size_t>(length)), bytes);
}

TEST_F(Data, DiagnosticsDescribeTheLastCallOnly)
{
    Statement s(db);
    EXPECT_EQ(SQLExecDirect(s.h, (SQLCHAR*)"SELECT * FROM GENERIC.NONE", SQL_NTS), SQL_ERROR);
    SQLINTEGER records = 0;
    // Record 0 is the header. SQL_DIAG_NUMBER there counts the records: one, for the missing
    // table.
    SQLGetDiagField(SQL_HANDLE_STMT, s.h, 0, SQL_DIAG_NUMBER, &records, 0, nullptr);
    EXPECT_EQ(records, 1);
    // A five-character SQLSTATE plus the terminator.
    char state[6] = {};
    SQLGetDiagField(SQL_HANDLE_STMT, s.h, 1, SQL_DIAG_SQLSTATE, state, sizeof state, nullptr);
    EXPECT_STREQ(state, "42S02");
    SQLINTEGER native = 0;
    SQLGetDiagField(SQL_HANDLE_STMT, s.h, 1, SQL_DIAG_NATIVE, &native, 0, nullptr);
    EXPECT_NE(native, 0);

    // a message cut to the buffer (the setup library's buffer holds 511 characters)
    char shortMessage[11];
    SQLSMALLINT length = 0;
    SQLINTEGER nativeError = 0;
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_STMT, s.h, 1, (SQLCHAR*)state, &nativeError, (SQLCHAR*)shortMessage,
                            sizeof shortMessage, &length),
              SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(shortMessage, "[Broadbase");
    EXPECT_GT(length, 10);

    // A successful call clears the earlier records, so record 1 then gives SQL_NO_DATA.
    EXPECT_EQ(SQLExecDirect(s.h, (SQLCHAR*)"SELECT 1", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_STMT, s.h, 1, (SQLCHAR*)state, &nativeError, (SQLCHAR*)shortMessage,
                            sizeof shortMessage, &length),
              SQL_NO_DATA);
}

} // namespace
