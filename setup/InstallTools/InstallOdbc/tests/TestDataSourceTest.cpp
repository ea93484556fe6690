// Testing a data source: reachable and refused ones, and what the caller's buffer receives.
#include "LoadedLibrary.h"

#include "DataSourceFiles.h"

#include <filesystem>

namespace {

using namespace installodbctest;
using broadbase::testing::TestServer;

// Adds nothing to SetupLibraryTest: each test gets a fresh server with user ADMIN, password
// secret.
class TestingADataSource : public SetupLibraryTest {
};

TEST_F(TestingADataSource, ReachableGivesOneAndLeavesTheBufferAlone)
{
    // The buffer starts with every byte set to the mark, so untouched() shows that a successful
    // call writes nothing at all.
    ErrorBuffer buffer;
    EXPECT_EQ(testDataSource(server.dataSource().c_str(), "ADMIN", "secret", buffer.data(), buffer.size()), 1);
    EXPECT_TRUE(buffer.untouched());
    // user names compare without regard to case on this server
    EXPECT_EQ(testDataSource(server.dataSource().c_str(), "admin", "secret", buffer.data(), buffer.size()), 1);
    EXPECT_TRUE(buffer.untouched());
}

TEST_F(TestingADataSource, RefusedGivesZeroAndTheConnectionsMessageWithoutItsState)
{
    // An empty folder with no server in it, so a data source aimed there cannot be reached.
    const std::filesystem::path empty = std::filesystem::path(server.folder()) / "no-server-here";
    std::filesystem::create_directories(empty);
    // Two data sources that cannot connect: one points at the empty folder on this computer, the
    // other at the server's folder under another computer name.
    const std::string noServer = TestServer::addDataSource(empty, broadbase::admin::computerName());
    const std::string otherComputer = TestServer::addDataSource(server.folder(), "another-computer");

    struct Case {
        std::string dataSource;
        std::string user;
        std::string password;
        std::string message; // the whole message, or its beginning when it ends with "..."
    };
    // The driver's messages as the driver wrote them; the driver manager's own keep its mark.
    const std::string logonDenied = ServerPrefix + "Logon denied: invalid user name or password";
    // Wrong passwords and unknown users both get the same logon message, and so do the two
    // unreachable sources.
    const Case cases[] = {
        {server.dataSource(), "ADMIN", "wrong", logonDenied},
        {server.dataSource(), "NOBODY", "secret", logonDenied},
        {noServer, "ADMIN", "secret", ServerPrefix + "Could not access Broadbase Server ..."},
        {otherComputer, "ADMIN", "secret", ServerPrefix + "Could not access Broadbase Server ..."},
        {"NO_SUCH_DATA_SOURCE", "ADMIN", "secret",
         "[unixODBC][Driver Manager]Data source name not found and no default driver specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataSource + " " + c.user + "/" + c.password);
        ErrorBuffer buffer;
        EXPECT_EQ(testDataSource(c.dataSource.c_str(), c.user.c_str(), c.password.c_str(), buffer.data(),
                                 buffer.size()),
                  0);
        // An unreachable server's message may go on with more detail, so only the part before
        // "..." is compared.
        if (c.message.ends_with("...")) {
            EXPECT_TRUE(buffer.text().starts_with(c.message.substr(0, c.message.size() - 3))) << buffer.text();
        } else {
            EXPECT_EQ(buffer.text(), c.message);
        }
    }
}

TEST_F(TestingADataSource, TheMessageIsCutToTheCallersBuffer)
{
    const std::string message = ServerPrefix + "Logon denied: invalid user name or password";
    struct Case {
        std::size_t allocated;
        int32_t size;
        std::string expected; // what the buffer holds up to its first NUL; nothing written when empty
    };
    // A size of n holds at most n-1 characters and a NUL. Size 10 gives the nine characters
    // "[Broadbas", a buffer exactly the message's length loses its last character, and size 1
    // holds only the terminator.
    const Case cases[] = {
        {16, 10, "[Broadbas"},
        {message.size(), static_cast<int32_t>(message.size()), message.substr(0, message.size() - 1)},
        {message.size() + 1, static_cast<int32_t>(message.size() + 1), message},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ErrorBuffer buffer(c.allocated);
        // A wrong password gives a fixed, known message, so the cut can be checked against exact
        // text.
        EXPECT_EQ(testDataSource(server.dataSource().c_str(), "ADMIN", "wrong", buffer.data(), c.size), 0);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        // nothing beyond the size given is written
        for (std::size_t i = static_cast<std::size_t>(c.size); i < c.allocated; ++i)
            EXPECT_EQ(buffer.bytes[i], ErrorBuffer::Mark) << i;
    }
}

TEST_F(TestingADataSource, NoRoomOrNoBufferLeavesItAloneAndStillFails)
{
    // Zero and negative sizes both mean no room: the call still fails and all 16 marked bytes stay
    // as they were.
    for (const int32_t size : {0, -1, -512}) {
        ErrorBuffer buffer(16);
        EXPECT_EQ(testDataSource(server.dataSource().c_str(), "ADMIN", "wrong", buffer.data(), size), 0) << size;
        EXPECT_TRUE(buffer.untouched()) << size;
    }
    // A null buffer is taken with any size; only the return value reports the failure, for a
    // refused logon and an unknown data source alike.
    EXPECT_EQ(testDataSource(server.dataSource().c_str(), "ADMIN", "wrong", nullptr, 512), 0);
    EXPECT_EQ(testDataSource("NO_SUCH_DATA_SOURCE", "ADMIN", "secret", nullptr, 512), 0);
}

// Both functions refuse a missing data source name before doing anything, and write nothing.
TEST_F(TestingADataSource, AnEmptyOrMissingNameFailsAtOnceInBothFunctions)
{
    // Null and empty names are both refused before any connection is tried, so even a valid
    // tablespace request writes nothing to the buffer.
    for (const char* dataSource : {static_cast<const char*>(nullptr), ""}) {
        ErrorBuffer buffer;
        EXPECT_EQ(testDataSource(dataSource, "ADMIN", "secret", buffer.data(), buffer.size()), 0);
        EXPECT_TRUE(buffer.untouched());
        EXPECT_EQ(alterTableSpaceSize(dataSource, "ADMIN", "secret", "QVYX", 50, buffer.data(), buffer.size()), 0);
        EXPECT_TRUE(buffer.untouched());
    }
}

} // namespace
