#pragma once

// The setup library as the setup program reaches it: loaded at run time, its two functions looked
// up by name, and called against a stand-in server in a temporary folder.
#include "installodbc/InstallOdbc.h"

#include "TestServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace installodbctest {

struct SetupLibrary {
    ODBCTestDataSourceFunction testDataSource = nullptr;
    ODBCAlterBBTableSpaceSizeFunction alterTableSpaceSize = nullptr;
};

// Loads the built library once per test program.
const SetupLibrary& setupLibrary();

// The first part of every message of the server.
inline const std::string ServerPrefix = "[Broadbase][ODBC Broadbase Driver][Broadbase Server]";

// A caller's error buffer, filled with a mark so that a test sees which bytes a call wrote.
struct ErrorBuffer {
    static constexpr char Mark = '#';
    explicit ErrorBuffer(std::size_t size = 512) : bytes(size, Mark) {}
    char* data() { return bytes.data(); }
    int32_t size() const { return static_cast<int32_t>(bytes.size()); }
    // The text up to the first NUL (the whole buffer when there is none).
    std::string text() const { return std::string(bytes.data(), strnlen(bytes.data(), bytes.size())); }
    bool untouched() const { return bytes == std::vector<char>(bytes.size(), Mark); }
    bool allZero() const { return bytes == std::vector<char>(bytes.size(), '\0'); }
    std::vector<char> bytes;
};

// Each test gets the library's functions and a fresh server (user ADMIN, tablespace QVYX with one
// data file of 20 MB, all free).
class SetupLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(setupLibrary().testDataSource, nullptr) << "ODBCTestDataSource is not exported";
        ASSERT_NE(setupLibrary().alterTableSpaceSize, nullptr) << "ODBCAlterBBTableSpaceSize is not exported";
    }

    int32_t testDataSource(const char* dataSource, const char* user, const char* password, char* buffer,
                           int32_t size)
    {
        return setupLibrary().testDataSource(dataSource, user, password, buffer, size);
    }
    int32_t alterTableSpaceSize(const char* dataSource, const char* user, const char* password,
                                const char* tablespace, int32_t requiredMegabytes, char* buffer, int32_t size)
    {
        return setupLibrary().alterTableSpaceSize(dataSource, user, password, tablespace, requiredMegabytes, buffer,
                                                  size);
    }
    // The call as the setup program makes it, with the server's data source and its administrator.
    int32_t alterTableSpaceSize(const std::string& tablespace, int32_t requiredMegabytes, ErrorBuffer& buffer)
    {
        return alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", tablespace.c_str(),
                                   requiredMegabytes, buffer.data(), buffer.size());
    }

    broadbase::testing::TestServer server;
};

} // namespace installodbctest
