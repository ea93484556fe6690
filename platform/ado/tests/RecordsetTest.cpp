/*
 * Tests ado::Recordset on a three-row table built in SetUp, each test once per cursor type:
 * reading by name or position, NULL versus empty text, number types, and the errors for unknown
 * fields, empty results, reads past the end and closed recordsets. CursorTest then covers what
 * differs by cursor: only Static goes back to its first row, and only Static keeps rows the table
 * has since lost. adoErrorOf returns the AdoError a call raises, and each refusal is checked for
 * GenericFailure.
 */
#include "AdoTestSupport.h"

namespace {

using adotest::adoErrorOf;
using adotest::SqliteTest;

// The parameter is the cursor type. INSTANTIATE_TEST_SUITE_P below runs each TEST_P with
// ForwardOnly and with Static.
class RecordsetTest : public SqliteTest, public ::testing::WithParamInterface<ado::CursorType> {
protected:
    void SetUp() override
    {
        SqliteTest::SetUp();
        // Row 1 has an empty note and row 2 an empty name and a NULL note, so both NULL and empty
        // text appear.
        makeTable({{1, QStringLiteral("alpha"), QStringLiteral("")},
                   {2, QStringLiteral(""), QVariant()},
                   {3, QStringLiteral("gamma"), QStringLiteral("note")}});
    }
    // Opens with the cursor type of the current parameter.
    ado::Recordset open(const QString& sql) { return conn.openRecordset(sql, GetParam()); }
};

TEST_P(RecordsetTest, ReadsRowsInOrderByNameOrPosition)
{
    // The aliases differ in case from the lookups below, and the quoted "Name" keeps its case as
    // the field's name.
    ado::Recordset rs = open(QStringLiteral("SELECT id AS Id, name AS \"Name\", note FROM t ORDER BY id"));
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.cursorType(), GetParam());
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.field(1).name(), QStringLiteral("Name"));

    QStringList seen;
    for (; !rs.eof(); rs.moveNext()) {
        // Lookup by name ignores case and reaches the same column as lookup by position.
        EXPECT_EQ(rs.field(QStringLiteral("NAME")).value(), rs.field(1).value());
        EXPECT_EQ(rs.field(QStringLiteral("iD")).value(), rs.field(0).value());
        seen << rs.field(QStringLiteral("name")).value().toString();
    }
    // Row 2's empty name reads back as an empty string.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("alpha"), QString(), QStringLiteral("gamma")}));
}

TEST_P(RecordsetTest, NullAndEmptyTextStayApart)
{
    ado::Recordset rs = open(QStringLiteral("SELECT name, note FROM t ORDER BY id"));
    // Row 1: note is the empty text.
    const ado::Field note = rs.field(QStringLiteral("note"));
    EXPECT_FALSE(note.isNull());
    EXPECT_TRUE(note.value().isValid());
    EXPECT_EQ(note.value().typeId(), QMetaType::QString);
    EXPECT_EQ(note.value().toString(), QString());
    // Empty text and NULL both report size 0; only isNull and the validity of value() tell them
    // apart.
    EXPECT_EQ(note.actualSize(), 0);
    rs.moveNext();
    // Row 2: name is empty, note is NULL (the same Field follows the current row).
    EXPECT_FALSE(rs.field(0).isNull());
    EXPECT_TRUE(note.isNull());
    EXPECT_FALSE(note.value().isValid());
    EXPECT_EQ(note.actualSize(), 0);
}

TEST_P(RecordsetTest, NumbersComeAsNumbers)
{
    // The WHERE clause leaves one row, so COUNT(*) is 1. An integer column comes back as LongLong,
    // not int.
    ado::Recordset rs = open(QStringLiteral("SELECT id, 2.5 AS r, COUNT(*) AS n FROM t WHERE id = 3"));
    EXPECT_EQ(rs.field(0).value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs.field(0).value().toLongLong(), 3);
    EXPECT_DOUBLE_EQ(rs.field(QStringLiteral("r")).value().toDouble(), 2.5);
    EXPECT_EQ(rs.field(QStringLiteral("n")).value().toInt(), 1);
}

TEST_P(RecordsetTest, UnknownFieldsAreErrors)
{
    ado::Recordset rs = open(QStringLiteral("SELECT id FROM t"));
    // Each refused lookup: a name not in the result, position 1 of a one-column result, and a
    // negative position.
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { rs.field(QStringLiteral("nosuch")); },
             [&] { rs.field(1); },
             [&] { rs.field(-1); },
         }) {
        const ado::AdoError error = adoErrorOf(use);
        EXPECT_EQ(error.number(), ado::GenericFailure);
        // These errors come from the recordset itself, not the database, so they carry no
        // SQLSTATE.
        EXPECT_TRUE(error.sqlState().isEmpty());
    }
}

TEST_P(RecordsetTest, EmptyResultIsAtEofAndHasNoFirstRow)
{
    // A result with no rows still describes its columns.
    ado::Recordset rs = open(QStringLiteral("SELECT id, name FROM t WHERE id > 100"));
    ASSERT_TRUE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.field(1).name(), QStringLiteral("name"));
    // With no rows there is no first row to move to, even for a Static cursor.
    EXPECT_EQ(adoErrorOf([&] { rs.moveFirst(); }).number(), ado::GenericFailure);
    EXPECT_EQ(adoErrorOf([&] { rs.moveNext(); }).number(), ado::GenericFailure);
    EXPECT_EQ(adoErrorOf([&] { rs.field(0).value(); }).number(), ado::GenericFailure);
}

TEST_P(RecordsetTest, MovingPastTheEndIsAnError)
{
    ado::Recordset rs = open(QStringLiteral("SELECT id FROM t WHERE id = 1"));
    rs.moveFirst(); // on the first row already: allowed for both cursors
    EXPECT_EQ(rs.field(0).value().toInt(), 1);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(adoErrorOf([&] { rs.moveNext(); }).number(), ado::GenericFailure);
    // A field cannot be read once the recordset is at EOF.
    EXPECT_EQ(adoErrorOf([&] { rs.field(0).isNull(); }).number(), ado::GenericFailure);
}

TEST_P(RecordsetTest, ClosedRecordsetRefusesEveryRead)
{
    ado::Recordset rs = open(QStringLiteral("SELECT id FROM t"));
    rs.close();
    EXPECT_EQ(rs.state(), ado::ObjectState::Closed);
    rs.close(); // closing again does nothing
    // A default-constructed recordset was never opened and refuses reads like a closed one.
    const ado::Recordset never;
    EXPECT_FALSE(never.isOpen());
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { rs.eof(); }, [&] { rs.moveNext(); }, [&] { rs.fieldCount(); }, [&] { rs.field(0); },
             [&] { never.eof(); }}) {
        EXPECT_EQ(adoErrorOf(use).number(), ado::GenericFailure);
    }
}

INSTANTIATE_TEST_SUITE_P(Cursors, RecordsetTest,
                         ::testing::Values(ado::CursorType::ForwardOnly, ado::CursorType::Static),
                         [](const auto& info) {
                             // Gives each instantiated test a readable suffix instead of a
                             // parameter index.
                             return info.param == ado::CursorType::Static ? "Static" : "ForwardOnly";
                         });

using CursorTest = SqliteTest;

TEST_F(CursorTest, StaticRecordsetGoesBackToTheFirstRow)
{
    makeTable({{1, QStringLiteral("a"), QVariant()}, {2, QStringLiteral("b"), QVariant()}});
    ado::Recordset rs = conn.openRecordset(QStringLiteral("SELECT name FROM t ORDER BY id"), ado::CursorType::Static);
    rs.moveNext();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // After reaching EOF, a Static cursor can return to the first row.
    rs.moveFirst();
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).value().toString(), QStringLiteral("a"));
}

TEST_F(CursorTest, ForwardOnlyRecordsetCannotGoBack)
{
    makeTable({{1, QStringLiteral("a"), QVariant()}, {2, QStringLiteral("b"), QVariant()}});
    // execute gives a ForwardOnly recordset, as the next line checks.
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT name FROM t ORDER BY id"));
    EXPECT_EQ(rs.cursorType(), ado::CursorType::ForwardOnly);
    rs.moveNext();
    const ado::AdoError error = adoErrorOf([&] { rs.moveFirst(); });
    EXPECT_EQ(error.number(), ado::GenericFailure);
    // The refused moveFirst leaves the cursor on row 2.
    EXPECT_EQ(rs.field(0).value().toString(), QStringLiteral("b")); // still where it was
}

TEST_F(CursorTest, StaticRecordsetHoldsItsRowsWhileTheTableChanges)
{
    makeTable({{1, QStringLiteral("a"), QVariant()}});
    ado::Recordset rs = conn.openRecordset(QStringLiteral("SELECT name FROM t"), ado::CursorType::Static);
    // The Static recordset has already taken its rows, so deleting them from the table leaves its
    // current row readable.
    conn.execute(QStringLiteral("DELETE FROM t"));
    EXPECT_EQ(rs.field(0).value().toString(), QStringLiteral("a"));
}

} // namespace
