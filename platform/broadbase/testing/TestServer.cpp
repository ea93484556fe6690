/*
 * Builds throwaway Broadbase servers for tests: each TestServer makes a temporary folder, creates
 * a server there with a user, schemas, a tablespace and a data file, and registers an ODBC data
 * source that points at it. All servers share one process-wide ODBC configuration folder, made by
 * odbcConfiguration on first use and removed when the program ends. residentBytes reads the
 * process's resident memory from /proc.
 */
#include "TestServer.h"

#include "DataSourceFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace broadbase::testing {

namespace {

std::filesystem::path makeTemporaryFolder(const char* prefix)
{
    // mkdtemp replaces the XXXXXX in place and creates the folder, so the filled-in pattern is the
    // new path.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// The process's ODBC configuration: made once, removed when the program ends.
struct OdbcFolder {
    OdbcFolder() : path(makeTemporaryFolder("bbodbc-"))
    {
        admin::writeIniSection(path / "odbcinst.ini", admin::DriverName,
                               {{"Description", "Broadbase server stand-in"}, {"Driver", BROADBASE_DRIVER_PATH}});
        // odbc.ini and user-odbc.ini are created empty so that both files exist once the
        // environment names them.
        std::ofstream(path / "odbc.ini").flush();
        std::ofstream(path / "user-odbc.ini").flush();
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path / "user-odbc.ini").c_str(), 1);
    }
    ~OdbcFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

OdbcFolder& odbcConfiguration()
{
    // A function-local static: made on the first call and destroyed when the program ends, which
    // removes the folder.
    static OdbcFolder folder;
    return folder;
}

std::atomic<int> serverCount{0}; // data source names are never used twice

} // namespace

TestServer::TestServer()
{
    // Made first so that ODBCSYSINI and ODBCINI are set before any server or data source exists.
    odbcConfiguration();
    folder_ = makeTemporaryFolder("bbserver-");

    Server::create(folder_);
    owner_ = std::make_unique<Server>(folder_);
    owner_->addUser(user(), password(), PasswordCost::Minimal);
    for (const char* schema : {"GENERIC", "WHSCOM12", "ADMIN"})
        owner_->createSchema(schema);
    owner_->createTablespace("QVYX");
    std::filesystem::create_directories(folder_ / "data");
    owner_->addDataFile("QVYX", "data/QVYXVYX01.BBD", 640, 640);

    dataSource_ = addDataSource(folder_, admin::computerName());
}

std::string TestServer::addDataSource(const std::filesystem::path& folder, const std::string& computer)
{
    // The process id plus a counter that only grows keeps names unique: the second server of
    // process 4242 is BBTEST_4242_2.
    const std::string name = "BBTEST_" + std::to_string(getpid()) + "_" + std::to_string(++serverCount);
    admin::writeIniSection(odbcConfiguration().path / "odbc.ini", name,
                           {{"Driver", admin::DriverName}, {"ServerFolder", folder.string()}, {"Server", computer}});
    return name;
}

TestServer::~TestServer()
{
    // The server is closed before its folder is removed.
    owner_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::filesystem::path TestServer::odbcFolder()
{
    return odbcConfiguration().path;
}

std::string TestServer::driverPath()
{
    return BROADBASE_DRIVER_PATH;
}

std::string TestServer::adminToolPath()
{
    return BROADBASE_ADMIN_PATH;
}

long long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long long kilobytes = 0;
        // VmRSS is given in kilobytes: "VmRSS: 5120 kB" gives 5242880 bytes. Other lines are
        // skipped whole.
        if (key == "VmRSS:" && status >> kilobytes)
            return kilobytes * 1024;
        status.ignore(1 << 16, '\n');
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

} // namespace broadbase::testing
