// Scans of a table larger than a session's cache of pages: the server's file is read in pieces,
// and what another session changed meanwhile is read anew.
#include "OdbcClient.h"
#include "TestServer.h"

#include "broadbase/Server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Row;
using broadbase::testing::TestServer;

// How many reading calls this process has made of the system.
long long readCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "syscr:")
            return value;
    }
    return -1;
}

// A table of 50,000 rows of about 140 bytes (a storage file of some 8 MB, four times a session's
// cache), numbered by ID from 0, every row's C2 'old'.
void makeTable(Connection& owner)
{
    owner.run("CREATE TABLE GENERIC.DIGITS (D INTEGER)");
    owner.run("INSERT INTO GENERIC.DIGITS VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
    owner.run("CREATE TABLE GENERIC.ROWS (ID INTEGER PRIMARY KEY, C2 VARCHAR(20), C3 VARCHAR(200))");
    // the random texts keep the pages from being alike
    owner.run("INSERT INTO GENERIC.ROWS SELECT a.D + 10 * b.D + 100 * c.D + 1000 * d.D + 10000 * e.D, 'old',"
              " hex(randomblob(30)) || ' ' || hex(randomblob(30))"
              " FROM GENERIC.DIGITS a, GENERIC.DIGITS b, GENERIC.DIGITS c, GENERIC.DIGITS d, GENERIC.DIGITS e"
              " WHERE e.D < 5 ORDER BY 1");
}

// Copies the changes from the write-ahead log into the server's file, so that a session's next
// transaction reads them from the file itself.
void checkpoint(const std::filesystem::path& folder)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(broadbase::storageFile(folder).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0) << "the checkpoint was kept from copying all";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

std::vector<Row> countByMark(Connection& c)
{
    return c.query("SELECT C2, count(*) FROM GENERIC.ROWS GROUP BY C2 ORDER BY C2");
}

// A session's scan of the table asks the system for far fewer reads than the file has pages.
TEST(Scans, ATableLargerThanTheCacheIsReadInPiecesNotPageByPage)
{
    TestServer server;
    Connection session;
    session.open(server.dataSource(), TestServer::user(), TestServer::password());
    makeTable(session);
    const std::vector<Row> all = {{{"old", "50000"}}};
    EXPECT_EQ(countByMark(session), all);

    const auto bytes = std::filesystem::file_size(broadbase::storageFile(server.folder()));
    const long long pages = static_cast<long long>(bytes) / 4096;
    ASSERT_GT(pages, 1500);
    const long long before = readCalls();
    ASSERT_GE(before, 0);
    EXPECT_EQ(countByMark(session), all);
    const long long reads = readCalls() - before;
    EXPECT_LT(reads, pages / 8) << reads << " reads for a file of " << pages << " pages";
}

// Another session changes every row between two queries and its change is copied into the file:
// the next query sees the change, in the row it looks up at the end of the table (read last by the
// scan before) as in the whole table.
TEST(Scans, ANextQuerySeesWhatAnotherSessionChangedMeanwhile)
{
    TestServer server;
    Connection reader;
    reader.open(server.dataSource(), TestServer::user(), TestServer::password());
    makeTable(reader);
    Connection writer;
    writer.open(server.dataSource(), TestServer::user(), TestServer::password());
    for (const char* mark : {"new", "newer"}) {
        countByMark(reader);
        writer.run(std::string("UPDATE GENERIC.ROWS SET C2 = '") + mark + "'");
        checkpoint(server.folder());
        EXPECT_EQ(reader.query("SELECT C2 FROM GENERIC.ROWS WHERE ID = 49999"), std::vector<Row>{{mark}});
        const std::vector<Row> changed = {{{mark, "50000"}}};
        EXPECT_EQ(countByMark(reader), changed);
    }
}

} // namespace
