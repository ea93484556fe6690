// Transactions through ODBC, and several sessions and processes at one server.
#include "OdbcClient.h"
#include "PendingFiles.h"
#include "TestServer.h"
#include "WriterProcess.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using bbtest::Connection;
using bbtest::Diagnostic;
using bbtest::Row;
using bbtest::Statement;
using bbtest::expectSuccess;
using bbtest::startWriter;
using broadbase::testing::TestServer;

// Fixture shared by the Transactions tests. Each test gets a server of its own and a connection
// opened on it, with GENERIC.T, a single VARCHAR(5) column, already created. The members are built
// in declaration order, server before db, and destroyed in reverse, so the connection closes
// before its server goes.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test body, so each body starts with db open and the table
        // present.
        db.open(server.dataSource(), TestServer::user(), TestServer::password());
        db.run("CREATE TABLE GENERIC.T (A VARCHAR(5))");
    }

    // Reads through db itself, so while db has a transaction open it sees that transaction's own
    // view. ORDER BY A makes the result comparable with a literal vector.
    std::vector<Row> rows() { return db.query("SELECT A FROM GENERIC.T ORDER BY A"); }

    TestServer server;
    Connection db;
};

// Autocommit on a connection turns the edges of transactions on and off; everything below checks
// the committed outcome through a second connection.
TEST_F(Transactions, RollbackUndoesEverythingSinceTheLastCommit)
{
    // With autocommit off, the insert, the CREATE TABLE and the script creation below all fall
    // into one transaction, so the rollback must undo the DDL as well as the row.
    db.setAutocommit(false);
    db.run("INSERT INTO GENERIC.T VALUES ('a')");
    db.run("CREATE TABLE GENERIC.U (B INTEGER)");
    db.run("create or replace script \"GENERIC\".\"RUN_X\" as\nx;\n");
    EXPECT_EQ(db.rollback(), SQL_SUCCESS);
    // A new transaction begins after the rollback; only 'b' is made durable by the explicit
    // commit.
    db.run("INSERT INTO GENERIC.T VALUES ('b')");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    db.run("INSERT INTO GENERIC.T VALUES ('c')");
    db.setAutocommit(true); // commits what is pending

    // A fresh connection sees only committed state. T must hold exactly b and c, U must not exist
    // (the SELECT fails), and the script table must have no row.
    Connection other;
    other.open(server.dataSource(), TestServer::user(), TestServer::password());
    EXPECT_EQ(other.query("SELECT A FROM GENERIC.T ORDER BY A"), (std::vector<Row>{{"b"}, {"c"}}));
    EXPECT_EQ(other.exec("SELECT * FROM GENERIC.U"), SQL_ERROR);
    EXPECT_TRUE(other.query("SELECT * FROM SYSTEM.DBA_SCRIPTS").empty());
}

TEST_F(Transactions, AFailingStatementLeavesTheTransactionOpen)
{
    db.setAutocommit(false);
    db.run("INSERT INTO GENERIC.T VALUES ('a')");
    Diagnostic d;
    // 'toolong' has seven characters against VARCHAR(5), so the server reports SQLSTATE 22001
    // (string data right truncation). The following commit and read show that this error leaves
    // the earlier insert of 'a' in the still-open transaction.
    EXPECT_EQ(db.exec("INSERT INTO GENERIC.T VALUES ('toolong')", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "22001");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    EXPECT_EQ(rows(), (std::vector<Row>{{"a"}}));
}

TEST_F(Transactions, CommitKeepsCursorsOpenAndRollbackClosesThem)
{
    // These inserts run with autocommit still on, so all three rows are committed before the
    // cursor opens.
    for (const char* a : {"a", "b", "c"})
        db.run(std::string("INSERT INTO GENERIC.T VALUES ('") + a + "')");
    db.setAutocommit(false);
    Statement reader(db);
    // reader is a second statement handle on db. After one fetch it is positioned on 'a'.
    reader.check(SQLExecDirect(reader.h, (SQLCHAR*)"SELECT A FROM GENERIC.T ORDER BY A", SQL_NTS), "query");
    reader.check(SQLFetch(reader.h), "fetch");
    db.run("INSERT INTO GENERIC.T VALUES ('d')");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    // rows() returns what the cursor still yields. After the commit it goes on with b and c, and
    // 'd', inserted after the cursor opened, is not among them.
    EXPECT_EQ(reader.rows(), (std::vector<Row>{{"b"}, {"c"}}));

    // This second query runs in the transaction that began after the commit. Its rollback must
    // close the cursor, so the next fetch fails.
    reader.check(SQLExecDirect(reader.h, (SQLCHAR*)"SELECT A FROM GENERIC.T", SQL_NTS), "query");
    reader.check(SQLFetch(reader.h), "fetch");
    EXPECT_EQ(db.rollback(), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(reader.h), SQL_ERROR);
}

TEST_F(Transactions, WritesOfTheConnectionGoOnWhileOneOfItsCursorsIsOpen)
{
    for (const char* a : {"a", "b"})
        db.run(std::string("INSERT INTO GENERIC.T VALUES ('") + a + "')");
    Statement reader(db);
    reader.check(SQLExecDirect(reader.h, (SQLCHAR*)"SELECT A FROM GENERIC.T ORDER BY A", SQL_NTS), "query");
    reader.check(SQLFetch(reader.h), "fetch");
    // With autocommit on, this insert by db commits at once while reader is mid-result. The other
    // connection sees it immediately, yet reader still yields only 'b'.
    db.run("INSERT INTO GENERIC.T VALUES ('c')");

    Connection other;
    other.open(server.dataSource(), TestServer::user(), TestServer::password());
    EXPECT_EQ(other.query("SELECT A FROM GENERIC.T ORDER BY A"), (std::vector<Row>{{"a"}, {"b"}, {"c"}}));
    EXPECT_EQ(reader.rows(), (std::vector<Row>{{"b"}}));

    // a transaction may begin while a cursor of the same connection is still open
    reader.check(SQLExecDirect(reader.h, (SQLCHAR*)"SELECT A FROM GENERIC.T ORDER BY A", SQL_NTS), "query");
    reader.check(SQLFetch(reader.h), "fetch");
    // Autocommit is switched off while reader's cursor is open. The delete and insert then commit
    // as one unit, leaving b, c, d.
    db.setAutocommit(false);
    db.run("DELETE FROM GENERIC.T WHERE A = 'a'");
    db.run("INSERT INTO GENERIC.T VALUES ('d')");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    EXPECT_EQ(other.query("SELECT A FROM GENERIC.T ORDER BY A"), (std::vector<Row>{{"b"}, {"c"}, {"d"}}));
}

// SQLite drops no table while a statement of the same connection still reads (any table): the
// answer names the connection's own open cursor, at once, and the table stays as it was.
TEST_F(Transactions, DroppingATableWhileACursorOfTheConnectionIsOpenSaysSo)
{
    db.run("INSERT INTO GENERIC.T VALUES ('a')");
    db.run("INSERT INTO GENERIC.T VALUES ('b')");
    db.run("CREATE TABLE GENERIC.U (B INTEGER)");
    db.run("INSERT INTO GENERIC.U VALUES (1)");
    // One case per kind of open cursor. what labels the trace, cursor is the query kept open, and
    // autocommit is the mode db is put in for the case.
    struct Case {
        const char* what;
        const char* cursor;
        bool autocommit;
        std::size_t left; // rows the cursor still reads after its first
    };
    // T holds two rows and U one, so after the first fetch the cursor has 1 row left on T and 0 on
    // U.
    const Case cases[] = {
        {"a cursor on the table", "SELECT A FROM GENERIC.T", true, 1},
        {"a cursor on another table", "SELECT B FROM GENERIC.U", true, 0},
        {"a cursor on the table, in a transaction", "SELECT A FROM GENERIC.T", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the mode itself because the previous case may have left autocommit off.
        db.setAutocommit(c.autocommit);
        // reader lives only for one iteration; the next case opens a new handle.
        Statement reader(db);
        reader.check(SQLExecDirect(reader.h, (SQLCHAR*)c.cursor, SQL_NTS), "query");
        reader.check(SQLFetch(reader.h), "fetch");

        Diagnostic d;
        EXPECT_EQ(db.exec("DROP TABLE GENERIC.T", &d), SQL_ERROR);
        // 24000 is the standard SQLSTATE for an invalid cursor state. The message text must match
        // in full, driver and server prefixes included.
        EXPECT_EQ(d.state, "24000");
        EXPECT_EQ(d.message, "[Broadbase][ODBC Broadbase Driver][Broadbase Server]Invalid cursor state: a cursor of "
                             "this connection is open, and no table is dropped while it reads; close the cursor first");
        // Draining the cursor after the refused DROP shows that the refusal did not end it.
        EXPECT_EQ(reader.rows().size(), c.left); // the cursor reads on
        // In the transaction case the commit ends the transaction opened by the query before the
        // next case switches modes.
        if (!c.autocommit) {
            EXPECT_EQ(db.commit(), SQL_SUCCESS);
        }
        // After every case both rows are still there, so the refused DROP changed nothing.
        EXPECT_EQ(rows(), (std::vector<Row>{{"a"}, {"b"}}));
    }
    // The last case left autocommit off. It is turned back on so the DROP below commits by itself.
    db.setAutocommit(true);
    db.run("DROP TABLE GENERIC.U"); // the cursors are closed
}

TEST_F(Transactions, ADataFileOfARolledBackTransactionIsRemoved)
{
    const std::filesystem::path file = server.folder() / "data" / "QVYXVYX11.BBD";
    db.setAutocommit(false);
    // Inside an open transaction the file appears on disk at once, before any commit. The rollback
    // must then delete it.
    db.run("ALTER TABLESPACE QVYX ADD DATAFILE '" + file.string() + "' SIZE 8M");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(db.rollback(), SQL_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Reusing the same path shows that the rollback also freed the name; this time the commit
    // keeps the file.
    db.run("ALTER TABLESPACE QVYX ADD DATAFILE '" + file.string() + "' SIZE 8M");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(Transactions, OthersReadTheLastCommittedStateAndWritersWaitForTheLock)
{
    Connection other;
    other.open(server.dataSource(), TestServer::user(), TestServer::password());
    db.setAutocommit(false);
    db.run("INSERT INTO GENERIC.T VALUES ('a')");
    // db's uncommitted insert is invisible to the other connection, which reads the last committed
    // state (empty).
    EXPECT_TRUE(other.query("SELECT A FROM GENERIC.T").empty());

    Statement writer(other);
    // ODBC takes the query timeout in seconds. Since db holds the write lock, other's insert waits
    // one second and fails with HYT00 (timeout expired) rather than blocking the test.
    SQLSetStmtAttr(writer.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0);
    EXPECT_EQ(SQLExecDirect(writer.h, (SQLCHAR*)"INSERT INTO GENERIC.T VALUES ('b')", SQL_NTS), SQL_ERROR);
    EXPECT_EQ(writer.diag().state, "HYT00");

    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    // Once the commit releases the lock, the same statement handle succeeds.
    EXPECT_EQ(SQLExecDirect(writer.h, (SQLCHAR*)"INSERT INTO GENERIC.T VALUES ('b')", SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(other.query("SELECT A FROM GENERIC.T ORDER BY A"), (std::vector<Row>{{"a"}, {"b"}}));
}

TEST_F(Transactions, AReadingTransactionLeavesWritersFreeAndMustRetryIfItWritesLate)
{
    Connection other;
    other.open(server.dataSource(), TestServer::user(), TestServer::password());
    db.setAutocommit(false);
    // The first read in db's transaction fixes what the transaction sees. The insert on other goes
    // through and commits, yet db's next read is still empty.
    EXPECT_TRUE(rows().empty());
    other.run("INSERT INTO GENERIC.T VALUES ('b')"); // not held up by the reader
    EXPECT_TRUE(rows().empty());                    // which keeps seeing what it began with

    Diagnostic d;
    // Writing after another session has committed since db's view was fixed fails with 40001
    // (serialization failure). The transaction must be rolled back and redone; the new one sees
    // 'b' and its own 'a'.
    EXPECT_EQ(db.exec("INSERT INTO GENERIC.T VALUES ('a')", &d), SQL_ERROR);
    EXPECT_EQ(d.state, "40001");
    EXPECT_EQ(db.rollback(), SQL_SUCCESS);
    db.run("INSERT INTO GENERIC.T VALUES ('a')");
    EXPECT_EQ(db.commit(), SQL_SUCCESS);
    EXPECT_EQ(rows(), (std::vector<Row>{{"a"}, {"b"}}));
}

TEST(Processes, TwoWritingAtOnceLoseNothing)
{
    TestServer server;
    Connection db;
    db.open(server.dataSource(), TestServer::user(), TestServer::password());
    db.run("CREATE TABLE GENERIC.LOG (TAG VARCHAR(10), N INTEGER)");

    // Each writer is a separate process started against the same server folder; its arguments are
    // a tag and "1000".
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* tag : {"one", "two"})
        writers.push_back(startWriter(server, {tag, "1000"}));
    for (auto& process : writers)
        expectSuccess(*process);
    // Per tag, the query counts rows and distinct N. A lost or duplicated write would show as a
    // count other than 1000.
    EXPECT_EQ(db.query("SELECT TAG, count(*), count(DISTINCT N) FROM GENERIC.LOG GROUP BY TAG ORDER BY TAG"),
              (std::vector<Row>{{"one", "1000", "1000"}, {"two", "1000", "1000"}}));
}

// Fresh connections that look at the catalogue first (as applications do) and then all start
// writing at the same moment: each transaction waits for the write lock, none fails.
TEST(Processes, FreshWritersStartingTogetherEachWaitTheirTurn)
{
    TestServer server;
    Connection db;
    db.open(server.dataSource(), TestServer::user(), TestServer::password());
    db.run("CREATE TABLE GENERIC.LOG (TAG VARCHAR(10), N INTEGER)");
    // Folder used as a meeting point: each writer gets it as its last argument, reports readiness
    // by a file there, and the test creates "go" there.
    const std::filesystem::path start = server.folder() / "start";
    std::filesystem::create_directory(start);

    const int count = 8;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < count; ++i)
        writers.push_back(startWriter(server, {QString("w%1").arg(i), "1000", "50", QString::fromStdString(start.string())}));
    // Waits for w<i>.ready for each writer in turn. The 5 ms waitForFinished polls the process, so
    // a writer that exits early fails the test at once instead of leaving the loop spinning.
    for (int i = 0; i < count; ++i) {
        while (!std::filesystem::exists(start / ("w" + std::to_string(i) + ".ready"))) {
            // ASSERT returns from the test function, so the remaining writers are left to the
            // QProcess destructors.
            ASSERT_NE(writers[static_cast<std::size_t>(i)]->state(), QProcess::NotRunning) << "writer " << i << " ended early";
            writers[static_cast<std::size_t>(i)]->waitForFinished(5);
        }
    }
    // "go" is created only after every writer has reported ready.
    std::ofstream(start / "go").close();
    for (auto& process : writers)
        expectSuccess(*process);
    // 8 tags, 8 × 1000 = 8000 rows, and 8000 distinct tag:N pairs, so no writer lost or repeated a
    // row.
    EXPECT_EQ(db.query("SELECT count(DISTINCT TAG), count(*), count(DISTINCT TAG || ':' || N) FROM GENERIC.LOG"),
              (std::vector<Row>{{"8", "8000", "8000"}}));
}

// A program that made a data file and ended without a commit or rollback (killed): the next
// session to open the server deletes the file, as a rollback would have, and nothing else.
TEST(Processes, ADataFileOfATransactionEndedByACrashIsRemovedWhenTheServerIsNextOpened)
{
    TestServer server;
    const std::filesystem::path data = server.folder() / "data";
    const std::filesystem::path crashed = data / "QVYXVYX12.BBD";
    const std::filesystem::path committed = data / "QVYXVYX13.BBD";
    const std::filesystem::path foreign = data / "QVYXVYX14.BBD";
    // Written before the server ever sees the path, so it is a file the server did not make.
    std::ofstream(foreign) << "not the server's";
    Connection db;
    db.open(server.dataSource(), TestServer::user(), TestServer::password());
    // Committed through a live session, 1 MB, so it must survive everything below.
    db.run("ALTER TABLESPACE QVYX ADD DATAFILE '" + committed.string() + "' SIZE 1M");

    // Runs one writer in "--crash" mode with the given ALTER statement and expects it to end by
    // crashing within 120 s, never committing or rolling back.
    auto add = [&](const std::filesystem::path& file) {
        auto writer = startWriter(server, {"--crash", QString::fromStdString("ALTER TABLESPACE QVYX ADD DATAFILE '"
                                                                             + file.string() + "' SIZE 2M")});
        EXPECT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitStatus(), QProcess::CrashExit);
    };
    add(committed); // refused: it is there already (4002)
    add(foreign);   // refused: someone else's file is there
    add(crashed);   // made, never committed
    // Everything below depends on the crashed session having left its file, so a missing file
    // stops the test here.
    ASSERT_TRUE(std::filesystem::exists(crashed));

    Connection next;
    // Opening this new session is what must clean up after the crashed ones.
    next.open(server.dataSource(), TestServer::user(), TestServer::password());
    EXPECT_FALSE(std::filesystem::exists(crashed));
    // Still 1024 × 1024 bytes, so the refused 2M re-add did not resize the committed file.
    EXPECT_EQ(std::filesystem::file_size(committed), 1024u * 1024u);
    std::ifstream in(foreign);
    // The foreign file's bytes are unchanged.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the server's");
    // The crashed path can be added again, so nothing of the crashed attempt still claims it.
    next.run("ALTER TABLESPACE QVYX ADD DATAFILE '" + crashed.string() + "' SIZE 2M");
    // The LIKE pattern's single '_' matches the 12, 13 and 14 names alike. Only two are
    // registered, the committed file and the crashed path just re-added; the foreign file never
    // was.
    EXPECT_EQ(next.query("SELECT count(*) FROM SYSTEM.DBA_DATA_FILES WHERE FILE_NAME LIKE '%VYX1_.BBD'"),
              (std::vector<Row>{{"2"}}));
    // the lists of the crashed programs are gone; what is left belongs to living sessions (it is
    // locked) and names nothing pending
    for (const auto& entry : std::filesystem::directory_iterator(server.folder())) {
        // Only the pending lists are checked; every other entry in the server folder is skipped.
        if (entry.path().filename().string().find("pending") == std::string::npos)
            continue;
        // A list still present must be empty, naming no pending file.
        EXPECT_EQ(entry.file_size(), 0u) << entry.path();
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << entry.path();
        // If an exclusive non-blocking flock fails, another open file holds a lock on it, which
        // the test takes as a living session (db or next).
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "a list no living session holds: " << entry.path();
        ::close(fd);
    }
}

// What a crash leaves of a session's list of pending data files: its bytes, under a list's name,
// locked by no session.
void leaveAsACrashWould(const std::filesystem::path& folder,
                        const std::vector<std::pair<std::filesystem::path, long long>>& files, const std::string& name)
{
    // Collects the names of all list files in the folder. std::set keeps them sorted, which
    // set_difference below requires.
    auto lists = [&] {
        std::set<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("broadbase.pending-"))
                found.insert(entry.path());
        }
        return found;
    };
    const std::set<std::filesystem::path> before = lists();
    // A live PendingFiles session writes its own list. Its records here are a path with 3, the
    // byte length make writes in the caller.
    broadbase::storage::PendingFiles session(folder);
    session.record(files);
    std::vector<std::filesystem::path> made;
    // The one list name that was not there before is this session's list; exactly one must have
    // appeared.
    std::ranges::set_difference(lists(), before, std::back_inserter(made));
    ASSERT_EQ(made.size(), 1u);
    // The copy has the session's bytes under another list name, and no session has it open.
    std::filesystem::copy_file(made.front(), folder / ("broadbase.pending-" + name));
}

// The clean-up deletes exactly the files that the list names, whatever their paths hold, and
// nothing that a misread path would name instead; lists of earlier versions are read as they
// were written.
TEST(PendingDataFiles, AreFoundByTheirExactPathsWhenTheirSessionHasEnded)
{
    // QTemporaryDir removes the folder and its contents when it goes out of scope.
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The relative path " leading blank.BBD" in the cases is created here. The previous directory
    // is restored at the end of the test.
    std::filesystem::current_path(folder); // a relative path lies here
    struct Case {
        std::filesystem::path listed; // made by the crashed session
        std::filesystem::path misread; // another file of the same size, which a misread list would name
        const char* earlierList; // the list as an earlier version wrote it; nothing: as this one writes it
    };
    // In each case both files hold the same three bytes, so only the exact path tells them apart.
    // A list read line by line would name "line", one with blanks trimmed would name "leading
    // blank.BBD", and the earlier list format would be misread as "earlier".
    const Case cases[] = {
        {folder / "line\nbreak.BBD", folder / "line", nullptr},
        {" leading blank.BBD", "leading blank.BBD", nullptr},
        {folder / "earlier.BBD", folder / "earlier", "3 {}\n"},
    };
    auto make = [](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << "abc"; };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        make(c.listed);
        make(c.misread);
        if (c.earlierList) {
            std::string text = c.earlierList;
            // The "{}" in the earlier format is replaced by the listed path, so the list reads "3
            // " followed by the path and a newline.
            text.replace(text.find("{}"), 2, c.listed.string());
            std::ofstream(folder / ("broadbase.pending-earlier" + std::to_string(i)), std::ios::binary) << text;
        } else {
            leaveAsACrashWould(folder, {{c.listed, 3}}, "crashed" + std::to_string(i));
        }
    }
    // The callback passed answers false for every name it is given.
    broadbase::storage::PendingFiles::cleanUp(folder, [](const std::string&) { return false; });
    for (const Case& c : cases) {
        EXPECT_FALSE(std::filesystem::exists(c.listed)) << c.listed;
        EXPECT_TRUE(std::filesystem::exists(c.misread)) << c.misread;
    }
    // After clean-up no list remains in the folder: not the copies, not the earlier-format lists.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with("broadbase.pending-")) << entry.path();
    std::filesystem::current_path(previous);
}

} // namespace
