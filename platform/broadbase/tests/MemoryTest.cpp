// The memory that sessions keep in the client's process: a session holds no more of the pages it
// read than a database driver usually does, and gives it back when it disconnects.
#include "OdbcClient.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bbtest::Connection;
using bbtest::Row;
using broadbase::testing::residentBytes;
using broadbase::testing::TestServer;

constexpr long long MB = 1024 * 1024;

const std::vector<Row> ReadEverything = {{{"200000", "1000", "26600000"}}};

// Reads every row of the table, as a client's query does.
void readTable(Connection& c)
{
    EXPECT_EQ(c.query("SELECT count(*), count(DISTINCT C2), sum(length(C1) + length(C3)) FROM GENERIC.ROWS"),
              ReadEverything);
}

// Thirty sessions of one process each read a table of 200,000 rows (a storage file of about 35 MB).
// Each keeps a cache of pages of a few megabytes, not of the table's size, so the process grows by
// far less than thirty copies of the table; and when they disconnect, their memory goes back.
TEST(SessionMemory, ManySessionsReadingATableKeepLittleAndGiveItBackAtDisconnect)
{
    constexpr int Sessions = 30;
    TestServer server;
    {
        Connection owner;
        owner.open(server.dataSource(), TestServer::user(), TestServer::password());
        owner.run("CREATE TABLE GENERIC.DIGITS (D INTEGER)");
        owner.run("INSERT INTO GENERIC.DIGITS VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)");
        owner.run("CREATE TABLE GENERIC.ROWS (C1 VARCHAR(20), C2 VARCHAR(20), C3 VARCHAR(200))");
        // 2 x 10^5 rows of about 150 bytes; the random texts keep the pages from being alike
        owner.run("INSERT INTO GENERIC.ROWS SELECT printf('row %08d', a.D + 10 * b.D + 100 * c.D + 1000 * d.D"
                  " + 10000 * e.D + 100000 * f.D), 'customer ' || (a.D + 10 * b.D + 100 * c.D), hex(randomblob("
                  "30)) || ' ' || hex(randomblob(30))"
                  " FROM GENERIC.DIGITS a, GENERIC.DIGITS b, GENERIC.DIGITS c, GENERIC.DIGITS d,"
                  " GENERIC.DIGITS e, GENERIC.DIGITS f WHERE f.D < 2");
        // the driver and everything it loads once per process are there before the measuring
        readTable(owner);
    }

    const long long before = residentBytes();
    std::vector<std::unique_ptr<Connection>> sessions;
    for (int n = 0; n < Sessions; ++n) {
        sessions.push_back(std::make_unique<Connection>());
        sessions.back()->open(server.dataSource(), TestServer::user(), TestServer::password());
        readTable(*sessions.back());
    }
    const long long grown = residentBytes() - before;
    EXPECT_LT(grown, 150 * MB) << "the process grew by " << grown / MB << " MB for " << Sessions << " sessions";

    sessions.clear();
    const long long kept = residentBytes() - before;
    EXPECT_LT(kept, 32 * MB) << "the process kept " << kept / MB << " MB after its sessions disconnected";
}

} // namespace
