// Logging on through unixODBC as a client does: data sources, users, the servers that cannot be reached.
#include "OdbcClient.h"
#include "TestServer.h"

#include "broadbase/ServerError.h"
#include "broadbase/Session.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

namespace {

using broadbase::testing::TestServer;
using bbtest::Connection;

// The marks the driver puts before each server message; failures are compared against it, either
// as the whole start or as the start of the message.
const std::string Prefix = "[Broadbase][ODBC Broadbase Driver][Broadbase Server]";

// What a failed logon leaves: the driver's message as SQLDriverConnect hands it on, and as
// SQLConnect does, which puts the driver manager's own mark before it (unixODBC 2.3).
struct LogonFailure {
    std::string state;
    std::string driverConnectMessage;
    std::string connectMessage;
};

// Tries the same logon first with SQLDriverConnect and then with SQLConnect; the inner block ends
// the first connection before the second is made, and both attempts must fail with the same
// SQLSTATE.
LogonFailure failedLogon(const std::string& dsn, const std::string& user, const std::string& password)
{
    LogonFailure failure;
    {
        Connection connection;
        const std::string in = "DSN=" + dsn + ";UID=" + user + ";PWD=" + password;
        EXPECT_EQ(SQLDriverConnect(connection.dbc, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT),
                  SQL_ERROR);
        failure.state = connection.diag().state;
        failure.driverConnectMessage = connection.diag().message;
    }
    Connection connection;
    EXPECT_EQ(connection.connect(dsn, user, password), SQL_ERROR);
    EXPECT_EQ(connection.diag().state, failure.state);
    failure.connectMessage = connection.diag().message;
    return failure;
}

class Connecting : public ::testing::Test {
protected:
    TestServer server;
};

TEST_F(Connecting, AcceptsTheRightPasswordAndRefusesEverythingElseWith28000)
{
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    };
    // Passwords compare exactly: a different case, a trailing space and an empty text are all
    // refused, while the user name may differ in case.
    const Case cases[] = {
        {"ADMIN", "secret", true},
        {"admin", "secret", true}, // user names compare without regard to case
        {"ADMIN", "SECRET", false},
        {"ADMIN", "secret ", false},
        {"ADMIN", "", false},
        {"NOBODY", "secret", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        if (c.accepted) {
            Connection connection;
            EXPECT_EQ(connection.connect(server.dataSource(), c.user, c.password), SQL_SUCCESS) << c.user;
            continue;
        }
        const LogonFailure failure = failedLogon(server.dataSource(), c.user, c.password);
        EXPECT_EQ(failure.state, "28000") << c.user << "/" << c.password;
        // An unknown user and a wrong password receive the same message, so the answer does not
        // reveal which was wrong.
        EXPECT_EQ(failure.driverConnectMessage, Prefix + "Logon denied: invalid user name or password");
        EXPECT_EQ(failure.connectMessage, "[unixODBC]" + failure.driverConnectMessage);
    }
}

TEST_F(Connecting, WithTheSetupLibrarysSequenceOfCalls)
{
    // environment, ODBC 3, connection, a login time-out of 5 seconds, SQLConnect with NUL-ended texts
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    // ODBC passes integer attributes in the pointer argument itself, here 5 seconds.
    EXPECT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0), SQL_SUCCESS);
    const std::string dsn = server.dataSource();
    EXPECT_EQ(SQLConnect(dbc, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)"ADMIN", SQL_NTS, (SQLCHAR*)"secret", SQL_NTS),
              SQL_SUCCESS);

    char name[64] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS);
    EXPECT_STREQ(name, "Broadbase");
    SQLUSMALLINT supported = SQL_FALSE;
    EXPECT_EQ(SQLGetFunctions(dbc, SQL_API_SQLGETDATA, &supported), SQL_SUCCESS);
    EXPECT_EQ(supported, SQL_TRUE);

    // Handles are released in the reverse order of their allocation: disconnect, then the
    // connection, then the environment.
    EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

TEST_F(Connecting, DriverConnectTakesTheConnectionStringAndHandsBackNoPassword)
{
    // The password contains ';', '}' and '=', so in a connection string it must be braced, with
    // each '}' doubled: {p;w}}=x}.
    server.owner().addUser("BRACE", "p;w}=x", broadbase::PasswordCost::Minimal);
    Connection connection;
    const std::string in = "DSN=" + server.dataSource() + ";UID=BRACE;PWD={p;w}}=x};";
    SQLCHAR out[512] = {};
    SQLSMALLINT outLength = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(connection.dbc, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, out, sizeof out,
                                               &outLength, SQL_DRIVER_NOPROMPT)))
        << connection.diag().message;
    const std::string completed(reinterpret_cast<char*>(out));
    // The completed string hands back the data source and user in braces, and it must not contain
    // any part of the password.
    EXPECT_NE(completed.find("DSN={" + server.dataSource() + "}"), std::string::npos) << completed;
    EXPECT_NE(completed.find("UID={BRACE}"), std::string::npos) << completed;
    EXPECT_EQ(completed.find("p;w"), std::string::npos) << completed;
}

TEST_F(Connecting, ToAServerThatCannotBeReachedGives08001)
{
    struct Case {
        std::string folder;
        std::string computer;
        const char* why;
    };
    // Each case adds its own data source: a folder without a server, no folder, and a remote
    // computer name.
    const Case cases[] = {
        {(server.folder() / "missing").string(), "", "no server in the folder"},
        {"", "", "no folder named"},
        {server.folder().string(), "another-computer", "the server is on another computer"},
    };
    for (const Case& c : cases) {
        const LogonFailure failure = failedLogon(TestServer::addDataSource(c.folder, c.computer), "ADMIN", "secret");
        EXPECT_EQ(failure.state, "08001") << c.why;
        // rfind with position 0 returns 0 only when the message starts with the given text.
        EXPECT_EQ(failure.driverConnectMessage.rfind(Prefix + "Could not access Broadbase Server ", 0), 0u)
            << failure.driverConnectMessage;
    }
}

TEST_F(Connecting, DisconnectingWithAnOpenTransactionIsRefusedUntilItEnds)
{
    Connection connection;
    connection.open(server.dataSource(), "ADMIN", "secret");
    connection.run("CREATE TABLE GENERIC.T (A VARCHAR(5))");
    // With autocommit off, the INSERT leaves a transaction open, so SQLDisconnect must refuse with
    // 25000 until the rollback ends it.
    connection.setAutocommit(false);
    connection.run("INSERT INTO GENERIC.T VALUES ('x')");
    EXPECT_EQ(SQLDisconnect(connection.dbc), SQL_ERROR);
    EXPECT_EQ(connection.diag().state, "25000");
    EXPECT_EQ(connection.rollback(), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(connection.dbc), SQL_SUCCESS);
}

// The memory pages a logon touches, counted: verifying a password hash of the interactive cost
// touches its 64 MiB, so a refusal that skipped it would be told apart by its time.
long pagesTouchedByRefusedLogon(const TestServer& server, const std::string& user)
{
    rusage before{};
    // RUSAGE_THREAD counts only the calling thread, so work done meanwhile by other threads stays
    // out of the count; ru_minflt rises each time a page is touched for the first time.
    getrusage(RUSAGE_THREAD, &before);
    try {
        broadbase::Session::logon(server.folder(), "here", user, "wrong", 0);
        ADD_FAILURE() << "logon of " << user << " went through";
    } catch (const broadbase::ServerError& error) {
        EXPECT_STREQ(error.sqlState(), "28000");
    }
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

TEST(Logon, AnUnknownUserIsRefusedAfterTheSameWorkAsAWrongPassword)
{
    TestServer server;
    server.owner().addUser("KNOWN", "right", broadbase::PasswordCost::Interactive);
    const long known = pagesTouchedByRefusedLogon(server, "KNOWN");
    const long unknown = pagesTouchedByRefusedLogon(server, "NOBODY");
    EXPECT_GT(known, 8000); // 64 MiB are 16384 pages of 4 KiB
    // The refusal of an unknown user must touch more than half as many pages as the refusal of a
    // wrong password, so that it cannot return without doing comparable work.
    EXPECT_GT(unknown, known / 2) << "known " << known << ", unknown " << unknown;
}

// The driver as an application loads it itself, without a driver manager.
struct LoadedDriver {
    // RTLD_NOW resolves every symbol at load, so a driver that cannot link fails here; RTLD_LOCAL
    // keeps its symbols out of the global scope, where the driver manager's functions of the same
    // names live, so lookups through this handle reach the driver's own.
    LoadedDriver() : handle(::dlopen(TestServer::driverPath().c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedDriver()
    {
        if (handle != nullptr)
            ::dlclose(handle);
    }
    // A copy would call dlclose a second time on the same handle.
    LoadedDriver(const LoadedDriver&) = delete;
    LoadedDriver& operator=(const LoadedDriver&) = delete;

    // The entry point of that name, of the type of the function given.
    template <typename Function>
    Function* entry(Function*, const char* name) const
    {
        // The first argument serves only for its type: passing the driver manager's function of
        // the same name gives the pointer the exact ODBC prototype. The result is null if the
        // driver lacks the name.
        return reinterpret_cast<Function*>(::dlsym(handle, name));
    }

    void* handle;
};

// An application may load the driver itself, without a driver manager to check its calls: the
// driver then refuses an autocommit value other than on and off, and keeps the one it had.
TEST(DriverAlone, RefusesAnAutocommitValueOtherThanOnOrOff)
{
    LoadedDriver driver;
    ASSERT_NE(driver.handle, nullptr) << ::dlerror();
    // A generic lambda, so that each call below deduces its function type from the argument.
    auto entry = [&]<typename Function>(Function* f, const char* name) { return driver.entry(f, name); };
    const auto allocHandle = entry(&SQLAllocHandle, "SQLAllocHandle");
    const auto setEnvAttr = entry(&SQLSetEnvAttr, "SQLSetEnvAttr");
    const auto setConnectAttr = entry(&SQLSetConnectAttr, "SQLSetConnectAttr");
    const auto getConnectAttr = entry(&SQLGetConnectAttr, "SQLGetConnectAttr");
    const auto getDiagRec = entry(&SQLGetDiagRec, "SQLGetDiagRec");
    const auto freeHandle = entry(&SQLFreeHandle, "SQLFreeHandle");
    ASSERT_TRUE(allocHandle && setEnvAttr && setConnectAttr && getConnectAttr && getDiagRec && freeHandle);

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_EQ(allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(allocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    auto autocommit = [&] {
        // Starts at a value that is neither on nor off, so a getter that wrote nothing would be
        // noticed.
        SQLUINTEGER value = 99;
        EXPECT_EQ(getConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &value, sizeof value, nullptr), SQL_SUCCESS);
        return value;
    };
    auto set = [&](SQLULEN value) {
        return setConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(value), 0);
    };
    struct Setting {
        SQLULEN value;
        SQLRETURN result;
        SQLUINTEGER after;
    };
    // The sequence starts from the default, on: 7 is refused and on stays; off is taken; 2 is
    // refused and off stays; on is taken again. Each refusal must report HY024.
    for (const Setting& s : {Setting{7, SQL_ERROR, SQL_AUTOCOMMIT_ON},
                             Setting{SQL_AUTOCOMMIT_OFF, SQL_SUCCESS, SQL_AUTOCOMMIT_OFF},
                             Setting{2, SQL_ERROR, SQL_AUTOCOMMIT_OFF},
                             Setting{SQL_AUTOCOMMIT_ON, SQL_SUCCESS, SQL_AUTOCOMMIT_ON}}) {
        EXPECT_EQ(set(s.value), s.result) << s.value;
        if (s.result == SQL_ERROR) {
            SQLCHAR state[6] = {};
            SQLINTEGER native = 0;
            SQLCHAR message[256] = {};
            SQLSMALLINT length = 0;
            EXPECT_EQ(getDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof message, &length),
                      SQL_SUCCESS);
            EXPECT_STREQ(reinterpret_cast<const char*>(state), "HY024") << s.value;
        }
        EXPECT_EQ(autocommit(), s.after) << s.value;
    }
    freeHandle(SQL_HANDLE_DBC, dbc);
    freeHandle(SQL_HANDLE_ENV, env);
}

// Threads of one application that use the driver at once (loaded directly, without a driver
// manager that would order their calls): several log on together, each reading its data source
// from the driver manager's files, and run statements while another thread sets the environment's
// ODBC version back and forth. Every logon succeeds, and every UPDATE that changes no row answers as
// one of the two versions has it.
TEST(DriverAlone, ThreadsLogOnAndRunStatementsWhileTheEnvironmentChanges)
{
    TestServer server;
    {
        // The table is created through the driver manager, and that connection is closed before
        // the driver is loaded on its own.
        Connection setup;
        setup.open(server.dataSource(), TestServer::user(), TestServer::password());
        setup.run("CREATE TABLE GENERIC.T (A INTEGER)");
    }
    LoadedDriver driver;
    ASSERT_NE(driver.handle, nullptr) << ::dlerror();
    auto entry = [&]<typename Function>(Function* f, const char* name) { return driver.entry(f, name); };
    const auto allocHandle = entry(&SQLAllocHandle, "SQLAllocHandle");
    const auto setEnvAttr = entry(&SQLSetEnvAttr, "SQLSetEnvAttr");
    const auto connect = entry(&SQLConnect, "SQLConnect");
    const auto execDirect = entry(&SQLExecDirect, "SQLExecDirect");
    const auto disconnect = entry(&SQLDisconnect, "SQLDisconnect");
    const auto freeHandle = entry(&SQLFreeHandle, "SQLFreeHandle");
    ASSERT_TRUE(allocHandle && setEnvAttr && connect && execDirect && disconnect && freeHandle);

    SQLHENV env = SQL_NULL_HENV;
    ASSERT_EQ(allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    auto setVersion = [&](SQLINTEGER version) {
        return setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(version)), 0);
    };
    ASSERT_EQ(setVersion(SQL_OV_ODBC3), SQL_SUCCESS);

    constexpr int Threads = 8;
    constexpr int Statements = 200;
    // The main thread counts as well, so every logon and the first version change are released
    // together.
    std::latch start(Threads + 1);
    std::atomic<int> refusedLogons = 0;
    std::atomic<int> wrongAnswers = 0;
    // Counts the threads that are still working; the main thread keeps changing the version until
    // it reaches 0.
    std::atomic<int> working = Threads;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&] {
            SQLHDBC dbc = SQL_NULL_HDBC;
            allocHandle(SQL_HANDLE_DBC, env, &dbc);
            // Copies are made before the latch, so none of this work delays the simultaneous
            // logons.
            const std::string dsn = server.dataSource(), user = TestServer::user(), password = TestServer::password();
            start.arrive_and_wait();
            if (!SQL_SUCCEEDED(connect(dbc, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                                       (SQLCHAR*)password.c_str(), SQL_NTS))) {
                ++refusedLogons;
            } else {
                for (int i = 0; i < Statements; ++i) {
                    SQLHSTMT stmt = SQL_NULL_HSTMT;
                    allocHandle(SQL_HANDLE_STMT, dbc, &stmt);
                    // The table is empty, so the UPDATE changes no row: under ODBC 3 that answers
                    // SQL_NO_DATA and under ODBC 2 SQL_SUCCESS, so either answer is accepted,
                    // whichever version was set at that moment.
                    const SQLRETURN rc = execDirect(stmt, (SQLCHAR*)"UPDATE GENERIC.T SET A = 1 WHERE A = 2", SQL_NTS);
                    if (rc != SQL_NO_DATA && rc != SQL_SUCCESS)
                        ++wrongAnswers;
                    freeHandle(SQL_HANDLE_STMT, stmt);
                }
                disconnect(dbc);
            }
            // The connection handle is freed whether or not the logon succeeded.
            freeHandle(SQL_HANDLE_DBC, dbc);
            --working;
        });
    }
    start.arrive_and_wait();
    // Alternates between ODBC 2 on even rounds and ODBC 3 on odd ones, as long as any thread is
    // working.
    for (int i = 0; working > 0; ++i)
        EXPECT_EQ(setVersion(i % 2 == 0 ? SQL_OV_ODBC2 : SQL_OV_ODBC3), SQL_SUCCESS);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refusedLogons, 0);
    EXPECT_EQ(wrongAnswers, 0);
    // The environment is freed only after every thread has been joined, because each one allocated
    // its connection from it.
    freeHandle(SQL_HANDLE_ENV, env);
}

} // namespace
