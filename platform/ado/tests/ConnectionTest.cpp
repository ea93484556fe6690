/*
 * Tests Connection against a new SQLite data source set up by SqliteTest. They cover the forms of
 * the connection string that open it, the errors for an unknown or overlong data source name,
 * calls that fail on an open or closed connection, and how recordsets depend on their connection
 * being open.
 */
#include "AdoTestSupport.h"

#include "ado/Connection.h"

namespace {

using adotest::adoErrorOf;
using adotest::ConnectionPrefix;
using adotest::SqliteTest;

using ConnectionTest = SqliteTest;

TEST_F(ConnectionTest, OpensWithEveryFormOfTheConnectionString)
{
    conn.close();
    // The forms differ in the case of keys, spaces around keys and values, key order, single or
    // double quotes, and a quoted value that holds a semicolon. Each one must reach the same data
    // source.
    const QString forms[] = {
        ConnectionPrefix + dataSource,
        QStringLiteral("provider=MSDASQL.1; data source = %1 ;Persist Security Info=False").arg(dataSource),
        QStringLiteral("Provider=MSDASQL.1;Data Source=\"%1\";Extended Properties=\"a=b;c\"").arg(dataSource),
        QStringLiteral("Data Source='%1'").arg(dataSource),
    };
    for (const QString& form : forms) {
        ado::Connection c;
        c.open(form, QStringLiteral("admin"), QString());
        EXPECT_EQ(c.state(), ado::ObjectState::Open) << form.toStdString();
        c.close();
        EXPECT_EQ(c.state(), ado::ObjectState::Closed);
        c.close(); // a second close does nothing
    }
}

TEST_F(ConnectionTest, OpenWithoutArgumentUsesTheConnectionStringSet)
{
    ado::Connection c;
    c.setConnectionString(ConnectionPrefix + dataSource);
    // An empty first argument makes open use the string set before. The password passed to open
    // must not show up in the stored string.
    c.open(QString(), QStringLiteral("admin"), QStringLiteral("pw"));
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.connectionString(), ConnectionPrefix + dataSource);
    EXPECT_FALSE(c.connectionString().contains(QStringLiteral("pw")));
}

TEST(ConnectionFailureTest, UnknownDataSourceIsAGenericFailureWithTheManagersText)
{
    // This test has no fixture, so it makes the sandbox itself before its first ODBC call.
    ado::testing::OdbcSandbox::instance();
    ado::Connection c;
    const ado::AdoError error = adoErrorOf([&] { c.open(ConnectionPrefix + QStringLiteral("NO_SUCH_DSN"), {}, {}); });
    EXPECT_EQ(error.number(), ado::GenericFailure);
    // The error comes from the driver manager, so its description keeps the manager's own mark.
    EXPECT_EQ(error.sqlState(), QStringLiteral("IM002"));
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("[unixODBC][Driver Manager]")))
        << error.description().toStdString();
    EXPECT_FALSE(error.source().isEmpty());
    // A failed open leaves the connection closed.
    EXPECT_EQ(c.state(), ado::ObjectState::Closed);
}

TEST(ConnectionFailureTest, OverlongDataSourceNameIsRefusedWithAClearText)
{
    auto& sandbox = ado::testing::OdbcSandbox::instance();
    // 11 characters of prefix plus 21 make 32, the longest name accepted.
    const QString longest = QStringLiteral("BB_AUTO_DS_") + QString(21, QLatin1Char('H')); // 32 characters
    sandbox.addSqliteDataSource(longest);
    ado::Connection c;
    c.open(ConnectionPrefix + longest, {}, {});
    EXPECT_TRUE(c.isOpen());

    // The 33-character name is registered in the sandbox, so only its length can make the open
    // fail.
    const QString tooLong = longest + QLatin1Char('X');
    sandbox.addSqliteDataSource(tooLong);
    ado::Connection d;
    const ado::AdoError error = adoErrorOf([&] { d.open(ConnectionPrefix + tooLong, {}, {}); });
    EXPECT_EQ(error.number(), ado::GenericFailure);
    EXPECT_EQ(error.sqlState(), QStringLiteral("IM010"));
    EXPECT_TRUE(error.description().contains(tooLong)) << error.description().toStdString();
}

TEST_F(ConnectionTest, MisuseOfOpenOrClosedConnectionIsAnError)
{
    // Open again while open.
    EXPECT_EQ(adoErrorOf([&] { conn.open(ConnectionPrefix + dataSource, {}, {}); }).number(), ado::GenericFailure);
    // Changing the connection string while open is refused, and the connection stays open.
    EXPECT_EQ(adoErrorOf([&] { conn.setConnectionString(QString()); }).number(), ado::GenericFailure);
    EXPECT_TRUE(conn.isOpen());

    conn.close();
    const std::function<void()> closedUses[] = {
        [&] { conn.execute(QStringLiteral("SELECT 1")); },
        [&] { conn.openRecordset(QStringLiteral("SELECT 1"), ado::CursorType::Static); },
        [&] { conn.beginTrans(); },
        [&] { conn.commitTrans(); },
        [&] { conn.rollbackTrans(); },
    };
    for (const auto& use : closedUses) {
        const ado::AdoError error = adoErrorOf(use);
        EXPECT_EQ(error.number(), ado::GenericFailure);
        // These errors come from the library itself, not from a driver, so they carry no SQL
        // state.
        EXPECT_TRUE(error.sqlState().isEmpty());
    }
}

TEST_F(ConnectionTest, ClosingTheConnectionClosesItsRecordsets)
{
    ado::Recordset forward = conn.execute(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2"));
    ado::Recordset fixed = conn.openRecordset(QStringLiteral("SELECT 1 AS a"), ado::CursorType::Static);
    ASSERT_TRUE(forward.isOpen());
    ASSERT_TRUE(fixed.isOpen());
    // The field is taken while the connection is open, to show that it stops working once the
    // connection is closed.
    const ado::Field a = forward.field(QStringLiteral("a"));

    conn.close();

    EXPECT_FALSE(forward.isOpen());
    EXPECT_FALSE(fixed.isOpen());
    EXPECT_EQ(adoErrorOf([&] { forward.eof(); }).number(), ado::GenericFailure);
    EXPECT_EQ(adoErrorOf([&] { a.value(); }).number(), ado::GenericFailure);
}

TEST_F(ConnectionTest, MovedConnectionKeepsItsRecordsetsWorking)
{
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2"));
    // The recordset keeps working after the move, and the moved-from connection reports closed.
    ado::Connection moved = std::move(conn);
    EXPECT_TRUE(moved.isOpen());
    EXPECT_FALSE(conn.isOpen());
    rs.moveNext();
    EXPECT_EQ(rs.field(0).value().toInt(), 2);
}

} // namespace
