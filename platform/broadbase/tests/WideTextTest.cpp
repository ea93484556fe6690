// Texts read as UTF-16 (SQL_C_WCHAR) into buffers of every small size: what each piece holds, its
// length indicator and warning, where the next piece goes on, and what stays untouched.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Statement;
using broadbase::testing::TestServer;

// What one call hands out: the result, the length indicator (bytes still to come before the call)
// and the piece of the value in the buffer.
struct Piece {
    SQLRETURN rc;
    SQLLEN indicator;
    std::u16string text;
};

// The pieces of value in a buffer of bufferLength bytes: as many whole units as fit before the
// terminator, a surrogate pair cut between its halves where the buffer ends. A buffer without room
// for a unit takes nothing, and only one call is made.
std::vector<Piece> expectedPieces(const std::u16string& value, SQLLEN bufferLength)
{
    const std::size_t room = bufferLength >= 2 ? static_cast<std::size_t>(bufferLength - 2) / 2 : 0;
    std::vector<Piece> pieces;
    std::size_t at = 0;
    do {
        const std::size_t left = value.size() - at;
        const std::size_t n = std::min(left, room);
        pieces.push_back({static_cast<SQLRETURN>(n < left ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS), static_cast<SQLLEN>(left * 2),
                          value.substr(at, n)});
        at += n;
    } while (at < value.size() && room > 0);
    return pieces;
}

constexpr unsigned char Untouched = 0xAB;

// Checks the buffer after a call: the piece, its terminator (when there is room for one) and the
// bytes after it as they were.
void expectBuffer(const std::vector<unsigned char>& buffer, SQLLEN bufferLength, const std::u16string& piece)
{
    std::size_t at = 0;
    if (bufferLength >= 2) {
        std::u16string held(piece.size(), u'\0');
        std::memcpy(held.data(), buffer.data(), piece.size() * 2);
        EXPECT_EQ(held, piece);
        at = piece.size() * 2;
        EXPECT_EQ(buffer[at], 0);
        EXPECT_EQ(buffer[at + 1], 0);
        at += 2;
    }
    for (; at < buffer.size(); ++at)
        ASSERT_EQ(buffer[at], Untouched) << "byte " << at;
}

class WideText : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.open(server.dataSource(), TestServer::user(), TestServer::password());
        db.run("CREATE TABLE GENERIC.W (ID INTEGER, V VARCHAR(100))");
    }

    TestServer server;
    Connection db;
};

TEST_F(WideText, PiecesOfEverySizeKeepEveryUnitAndTheirLengths)
{
    struct Value {
        const char* what;
        const char* literal; // as the INSERT writes it
        std::u16string utf16;
    };
    const Value values[] = {
        {"empty", "''", u""},
        {"ASCII", "'abcdefghijklmnopqrstuvwxyz0123456789'", u"abcdefghijklmnopqrstuvwxyz0123456789"},
        {"a pair alone", "'\xF0\x9F\x98\x80'", u"\U0001F600"},
        {"a pair between ASCII", "'a\xF0\x9F\x98\x80" "b'", u"a\U0001F600b"},
        {"runs of ASCII between two- to four-byte characters",
         "'Z\xC3\xBCrich \xE2\x82\xAC abcdefgh\xF0\x9F\x98\x80ijklmnop\xF0\x9F\x98\x80\xF0\x9F\x98\x80q'",
         u"Z\u00FCrich \u20AC abcdefgh\U0001F600ijklmnop\U0001F600\U0001F600q"},
        // a broken sequence stands for one replacement character per byte that begins it
        {"broken UTF-8", "CAST(X'61C32862636465666768696A6BF09F' AS TEXT)", u"a\uFFFD(bcdefghijk\uFFFD\uFFFD"},
    };
    const SQLLEN sizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 34, 200};
    for (std::size_t v = 0; v < std::size(values); ++v)
        db.run("INSERT INTO GENERIC.W VALUES (" + std::to_string(v) + ", " + values[v].literal + ")");

    for (std::size_t v = 0; v < std::size(values); ++v) {
        const Value& value = values[v];
        const std::string query = "SELECT V FROM GENERIC.W WHERE ID = " + std::to_string(v);
        for (const SQLLEN size : sizes) {
            SCOPED_TRACE(std::string(value.what) + ", buffer of " + std::to_string(size) + " bytes");
            const std::vector<Piece> expected = expectedPieces(value.utf16, size);
            std::vector<unsigned char> buffer(static_cast<std::size_t>(size) + 4);

            // SQLGetData, piece after piece
            Statement s(db);
            s.check(SQLExecDirect(s.h, (SQLCHAR*)query.c_str(), SQL_NTS), "query");
            s.check(SQLFetch(s.h), "fetch");
            for (const Piece& piece : expected) {
                std::fill(buffer.begin(), buffer.end(), Untouched);
                SQLLEN indicator = -7;
                EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_WCHAR, buffer.data(), size, &indicator), piece.rc);
                if (piece.rc == SQL_SUCCESS_WITH_INFO) {
                    EXPECT_EQ(s.diag().state, "01004");
                }
                EXPECT_EQ(indicator, piece.indicator);
                expectBuffer(buffer, size, piece.text);
            }
            SQLLEN indicator = 0;
            if (expected.back().rc == SQL_SUCCESS) {
                EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_WCHAR, buffer.data(), size, &indicator), SQL_NO_DATA);
            }

            // a bound column takes the first piece
            Statement bound(db);
            bound.check(SQLExecDirect(bound.h, (SQLCHAR*)query.c_str(), SQL_NTS), "query");
            std::fill(buffer.begin(), buffer.end(), Untouched);
            indicator = -7;
            SQLBindCol(bound.h, 1, SQL_C_WCHAR, buffer.data(), size, &indicator);
            EXPECT_EQ(SQLFetch(bound.h), expected.front().rc);
            EXPECT_EQ(indicator, expected.front().indicator);
            expectBuffer(buffer, size, expected.front().text);
        }
    }
}

TEST_F(WideText, ALengthAloneIsTheWholeLength)
{
    db.run("INSERT INTO GENERIC.W VALUES (1, 'a\xF0\x9F\x98\x80\xC3\xBC')");
    Statement s(db);
    s.check(SQLExecDirect(s.h, (SQLCHAR*)"SELECT V FROM GENERIC.W", SQL_NTS), "query");
    s.check(SQLFetch(s.h), "fetch");
    SQLLEN indicator = 0;
    SQLWCHAR unused[1];
    EXPECT_EQ(SQLGetData(s.h, 1, SQL_C_WCHAR, unused, 0, &indicator), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(indicator, 8);
}

} // namespace
