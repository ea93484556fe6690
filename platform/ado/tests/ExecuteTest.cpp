/*
 * Tests Connection::execute on a fresh SQLite table. They cover the records-affected count, the
 * driver's errors, parameters that carry any text, text sent without parameters, and transactions.
 * rowsOf reads the table back through a recordset ordered by id, so results can be compared as
 * plain strings.
 */
#include "AdoTestSupport.h"

namespace {

using adotest::adoErrorOf;
using adotest::ConnectionPrefix;
using adotest::SqliteTest;

using ExecuteTest = SqliteTest;

// Every row of t as "id|name|note", with NULL shown as <null>.
QStringList rowsOf(ado::Connection& conn)
{
    // An empty text shows as nothing between the bars, while NULL shows as <null>.
    QStringList rows;
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT id, name, note FROM t ORDER BY id"));
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i)
            cells << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).value().toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(ExecuteTest, StatementsWithoutRowsReportRecordsAffected)
{
    // A QString() note goes in as empty text, not NULL, which is why row 1 later reads "1|a|".
    makeTable({{1, QStringLiteral("a"), QString()}, {2, QStringLiteral("b"), QString()}, {3, QStringLiteral("b"), QString()}});
    // The counts, traced: the insert adds id 4; the first update matches ids 2 and 3; the second
    // update matches nothing; the delete removes ids 3 and 4. That leaves rows 1 and 2, with 2
    // holding note x.
    const struct {
        const char* sql;
        std::int64_t affected;
    } cases[] = {
        {"INSERT INTO t (id, name) VALUES (4, 'c')", 1},
        {"UPDATE t SET note = 'x' WHERE name = 'b'", 2},
        {"UPDATE t SET note = 'y' WHERE name = 'none'", 0},
        {"DELETE FROM t WHERE id > 2", 2},
    };
    for (const auto& c : cases) {
        // Starting at -99 shows that execute writes the count.
        std::int64_t affected = -99;
        const ado::Recordset rs = conn.execute(QString::fromLatin1(c.sql), {}, &affected);
        // A statement that returns no rows gives a closed recordset.
        EXPECT_FALSE(rs.isOpen()) << c.sql;
        EXPECT_EQ(affected, c.affected) << c.sql;
    }
    EXPECT_EQ(rowsOf(conn), (QStringList{QStringLiteral("1|a|"), QStringLiteral("2|b|x")}));

    std::int64_t affected = 0;
    EXPECT_TRUE(conn.execute(QStringLiteral("SELECT * FROM t"), {}, &affected).isOpen());
    // For a statement that returns rows, the count is -1.
    EXPECT_EQ(affected, -1);
}

TEST_F(ExecuteTest, FailingStatementsRaiseTheDriversError)
{
    makeTable({});
    // A missing table for a read, a missing table for an insert, a syntax error, and two values
    // for three columns.
    const char* statements[] = {
        "SELECT * FROM GENERIC_PARAMETERS",
        "INSERT INTO missing VALUES (1)",
        "SELEC name FROM t",
        "INSERT INTO t VALUES ('too', 'few')",
    };
    for (const char* sql : statements) {
        const ado::AdoError error = adoErrorOf([&] { conn.execute(QString::fromLatin1(sql)); });
        EXPECT_EQ(error.number(), ado::GenericFailure) << sql;
        EXPECT_EQ(error.sqlState().size(), 5) << sql;
        // After the manager's mark is removed, the description starts with the driver's own mark.
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("[SQLite]"))) << error.description().toStdString();
    }
    // The static cursor path raises the same driver error.
    const ado::AdoError missing = adoErrorOf([&] {
        conn.openRecordset(QStringLiteral("SELECT * FROM GENERIC_PARAMETERS"), ado::CursorType::Static);
    });
    EXPECT_TRUE(missing.description().contains(QStringLiteral("no such table"))) << missing.description().toStdString();
    // The connection is still usable after a failure.
    EXPECT_TRUE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM t")).isOpen());
}

TEST_F(ExecuteTest, ParametersCarryAnyTextUnchanged)
{
    makeTable({});
    // Quotes, text that looks like SQL, question marks, non-ASCII text and the empty string all go
    // in as bound values and must come back unchanged.
    const QString texts[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("it''s ' ; DROP TABLE t; --"),
        QStringLiteral("why? and ?"),
        QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe6\x9d\xb1\xe4\xba\xac"),
        QStringLiteral(""),
    };
    int id = 0;
    for (const QString& text : texts)
        conn.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {++id, text, QVariant()});

    // The "?" characters inside the stored text are not placeholders; only the two in the
    // statement are. Id 99 matches nothing, so the row is found by its name.
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT name, note FROM t WHERE name = ? OR id = ?"),
                                     {QStringLiteral("O'Brien"), 99});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).value().toString(), QStringLiteral("O'Brien"));
    rs.close();

    rs = conn.execute(QStringLiteral("SELECT id, name, note FROM t ORDER BY id"));
    for (const QString& text : texts) {
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(rs.field(1).value().toString(), text);
        EXPECT_FALSE(rs.field(1).isNull());
        EXPECT_TRUE(rs.field(2).isNull()); // a null parameter stores NULL, not the empty text
        rs.moveNext();
    }
    EXPECT_TRUE(rs.eof());
}

TEST_F(ExecuteTest, TextWithoutParametersIsSentAsItStands)
{
    // The quoting rule (an inner quote written twice) and a "?" inside a literal.
    makeTable({});
    // The doubled quote is stored as one quote, and the "?" inside the literal stays text, since
    // no parameters are passed.
    conn.execute(QStringLiteral("INSERT INTO t VALUES (1, 'O''Brien', 'why?')"));
    EXPECT_EQ(rowsOf(conn), QStringList{QStringLiteral("1|O'Brien|why?")});
}

TEST_F(ExecuteTest, RollbackUndoesAndCommitKeeps)
{
    makeTable({{1, QStringLiteral("kept"), QVariant()}});

    // beginTrans returns 1, and a second call while a transaction is open fails.
    EXPECT_EQ(conn.beginTrans(), 1);
    EXPECT_TRUE(conn.inTransaction());
    conn.execute(QStringLiteral("INSERT INTO t VALUES (2, 'undone', NULL)"));
    conn.execute(QStringLiteral("DELETE FROM t WHERE id = 1"));
    // Inside the transaction, a read on the same connection already sees the uncommitted insert
    // and delete.
    EXPECT_EQ(rowsOf(conn), QStringList{QStringLiteral("2|undone|<null>")});
    conn.rollbackTrans();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rowsOf(conn), QStringList{QStringLiteral("1|kept|<null>")});

    conn.beginTrans();
    conn.execute(QStringLiteral("INSERT INTO t VALUES (3, 'committed', NULL)"));
    conn.commitTrans();

    // Automatic commit is back: a statement after the transaction is kept without a commit.
    conn.execute(QStringLiteral("INSERT INTO t VALUES (4, 'auto', NULL)"));
    // Closing and reopening shows what was actually stored: the rolled-back changes are gone,
    // while the committed row and the row written after the transaction remain.
    conn.close();
    conn.open(ConnectionPrefix + dataSource, {}, {});
    EXPECT_EQ(rowsOf(conn), (QStringList{QStringLiteral("1|kept|<null>"), QStringLiteral("3|committed|<null>"),
                                         QStringLiteral("4|auto|<null>")}));
}

TEST_F(ExecuteTest, ClosingDuringATransactionRollsItBack)
{
    makeTable({});
    conn.beginTrans();
    conn.execute(QStringLiteral("INSERT INTO t VALUES (1, 'lost', NULL)"));
    // Closing with a transaction still open rolls it back, so the table is empty after reopening.
    conn.close();
    conn.open(ConnectionPrefix + dataSource, {}, {});
    EXPECT_TRUE(rowsOf(conn).isEmpty());
}

TEST_F(ExecuteTest, TransactionsDoNotNest)
{
    // Commit and rollback with no open transaction both fail.
    EXPECT_EQ(adoErrorOf([&] { conn.commitTrans(); }).number(), ado::GenericFailure);
    EXPECT_EQ(adoErrorOf([&] { conn.rollbackTrans(); }).number(), ado::GenericFailure);
    conn.beginTrans();
    EXPECT_EQ(adoErrorOf([&] { conn.beginTrans(); }).number(), ado::GenericFailure);
    // The refused second beginTrans leaves the first transaction open.
    EXPECT_TRUE(conn.inTransaction());
    conn.rollbackTrans();
}

} // namespace
