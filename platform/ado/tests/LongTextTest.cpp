/*
 * Tests reading long TEXT values through ado::Field over the SQLite fixture, in pieces.
 * readInChunks reads the way a caller does: it asks for actualSize, then calls getChunk with
 * ChunkSize until the bytes asked for reach that size, counting the calls. The tests compare the
 * call count and the joined text against the stored text. They cover sizes around the chunk size
 * on both cursor types, UTF-8 characters cut by a chunk boundary, and how a field's chunk position
 * ends and restarts from row to row.
 */
#include "AdoTestSupport.h"

namespace {

using adotest::adoErrorOf;
using adotest::SqliteTest;

// Size of each chunk in bytes. readInChunks makes ceil(size / ChunkSize) calls: for 3 * 49152 + 7
// bytes it asks at 0, 49152, 98304 and 147456, which is four calls.
constexpr std::int64_t ChunkSize = 49152;

struct ChunkedRead {
    QString text;
    int calls = 0;
};

// Reads a field the way a caller of long text does: actual size first, then chunks until the bytes
// asked for reach it.
ChunkedRead readInChunks(const ado::Field& field)
{
    ChunkedRead read;
    const std::int64_t size = field.actualSize();
    // The loop counts bytes asked for, not characters returned, so a chunk that yields fewer
    // characters than bytes adds no call. A size of 0 gives no call and empty text.
    for (std::int64_t asked = 0; asked < size; asked += ChunkSize) {
        read.text += field.getChunk(ChunkSize);
        ++read.calls;
    }
    return read;
}

class LongTextTest : public SqliteTest {
protected:
    void store(const QString& text)
    {
        // The table is created on every call, so a test that stores twice must drop it first.
        conn.execute(QStringLiteral("CREATE TABLE scripts (name VARCHAR(30), body TEXT)"));
        conn.execute(QStringLiteral("INSERT INTO scripts VALUES ('s', ?)"), {text});
    }
};

TEST_F(LongTextTest, ReadsTextOfAnySizeInChunks)
{
    const struct {
        std::int64_t bytes;
        int calls;
    } cases[] = {{1, 1}, {8191, 1}, {8192, 1}, {ChunkSize, 1}, {ChunkSize + 1, 2}, {3 * ChunkSize + 7, 4}};
    for (const auto& c : cases) {
        for (const ado::CursorType cursor : {ado::CursorType::ForwardOnly, ado::CursorType::Static}) {
            // store creates the table anew, so the previous case's table has to go.
            conn.execute(QStringLiteral("DROP TABLE IF EXISTS scripts"));
            QString text;
            // Only ASCII letters are used, so each character is one UTF-8 byte and the byte count
            // equals actualSize.
            for (std::int64_t i = 0; i < c.bytes; ++i)
                text += QChar(char16_t(u'a' + i % 26));
            store(text);
            ado::Recordset rs = conn.openRecordset(QStringLiteral("SELECT body FROM scripts"), cursor);
            // The name is looked up in another case than the column's, so field lookup is expected
            // to ignore case.
            const ado::Field body = rs.field(QStringLiteral("BODY"));
            EXPECT_EQ(body.actualSize(), c.bytes);
            const ChunkedRead read = readInChunks(body);
            EXPECT_EQ(read.calls, c.calls) << c.bytes;
            EXPECT_EQ(read.text, text) << c.bytes;
            // value() still gives the whole text after every chunk has been read.
            EXPECT_EQ(body.value().toString(), text);
        }
    }
}

TEST_F(LongTextTest, CharacterCutByAChunkBoundaryComesThroughWhole)
{
    // A two-byte character on bytes 49152 and 49153, and a three-byte one across the second boundary.
    const QString text = QString(ChunkSize - 1, QLatin1Char('x')) + QChar(0x00E9) +
                         QString(ChunkSize - 2, QLatin1Char('y')) + QChar(0x6771) + QStringLiteral("end");
    store(text);
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT body FROM scripts"));
    const ado::Field body = rs.field(0);
    // actualSize counts UTF-8 bytes: 49151 + 2 + 49150 + 3 + 3 = 98309. That passes 2 * 49152 =
    // 98304, so three calls are needed.
    EXPECT_EQ(body.actualSize(), text.toUtf8().size());
    const ChunkedRead read = readInChunks(body);
    EXPECT_EQ(read.calls, 3);
    EXPECT_EQ(read.text, text);
}

TEST_F(LongTextTest, ChunksEndAndStartAgainOnTheNextRow)
{
    conn.execute(QStringLiteral("CREATE TABLE scripts (id INTEGER, body TEXT)"));
    conn.execute(QStringLiteral("INSERT INTO scripts VALUES (1, 'abcdef'), (2, NULL), (3, 'xyz')"));
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT body FROM scripts ORDER BY id"));
    const ado::Field body = rs.field(0);
    // Successive calls on one field continue where the last one stopped: 6 bytes asked 4 at a time
    // give "abcd", then "ef".
    EXPECT_EQ(body.getChunk(4), QStringLiteral("abcd"));
    EXPECT_EQ(body.getChunk(4), QStringLiteral("ef"));
    EXPECT_TRUE(body.getChunk(4).isEmpty()); // exhausted
    EXPECT_EQ(body.getChunk(0), QString());
    rs.moveNext();
    // Moving to the next row restarts the chunk position. A NULL gives a null string, which tells
    // it apart from the empty string of an exhausted value.
    EXPECT_TRUE(body.getChunk(4).isNull()); // NULL
    rs.moveNext();
    EXPECT_EQ(body.getChunk(2), QStringLiteral("xy"));
    // A negative length is refused with GenericFailure.
    EXPECT_EQ(adoErrorOf([&] { body.getChunk(-1); }).number(), ado::GenericFailure);
}

} // namespace
