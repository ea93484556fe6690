#pragma once

#include "broadbase/Server.h"

#include <filesystem>
#include <memory>
#include <string>

namespace broadbase::testing {

// A Broadbase server in a temporary folder, reachable through unixODBC under a data source of its
// own, for tests that go the whole way a client goes (driver manager, driver, server folder).
//
// The driver manager reads ODBCSYSINI and ODBCINI once per process and keeps what it read of
// odbc.ini for a while, so all servers of a test program share one temporary configuration folder
// (made by the first server, before any ODBC call) and every server gets a data source name that
// was never asked for before.
class TestServer {
public:
    // The server has the user ADMIN (password "secret"), the schemas SYSTEM, GENERIC, WHSCOM12 and
    // ADMIN (the user's own), and the tablespace QVYX with one data file of 20 MB (640 free blocks).
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& dataSource() const { return dataSource_; }
    static std::string user() { return "ADMIN"; }
    static std::string password() { return "secret"; }

    // The server's owner, for setting up what a test needs without SQL.
    Server& owner() { return *owner_; }

    // Writes one more data source (never used before) for any folder and computer name; returns its name.
    static std::string addDataSource(const std::filesystem::path& folder, const std::string& computer);

    // The folder with odbcinst.ini and odbc.ini that ODBCSYSINI names for this process.
    static std::filesystem::path odbcFolder();
    // The built driver and admin tool.
    static std::string driverPath();
    static std::string adminToolPath();

private:
    std::filesystem::path folder_;
    std::string dataSource_;
    std::unique_ptr<Server> owner_;
};

// The memory this process holds now (its resident set), in bytes: what the clients of a driver,
// which lives in their processes, see it take.
long long residentBytes();

} // namespace broadbase::testing
