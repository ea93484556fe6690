// The programs around the server: unixODBC's isql and iusql, the admin tool, the demo server script.
#include "DataSourceFiles.h"
#include "FolderFlushTrace.h"
#include "OtherAccount.h"
#include "OdbcClient.h"
#include "TestServer.h"
#include "broadbase/OwnerFiles.h"
#include "broadbase/ServerError.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using bbtest::Connection;
using broadbase::testing::TestServer;

// Outcome of one child process. exitCode stays -1 when the process did not exit normally, for
// example when it crashed, so a crash cannot match any exit status a test expects.
struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts the program, writes the whole input and closes its standard input, so a tool that reads a
// password or statements sees end of file instead of waiting forever. A timeout on start or finish
// is recorded as a test failure, but whatever was collected is still returned, so the caller's own
// checks report too.
Finished run(const QString& program, const QStringList& arguments, const std::string& input = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    // exitCode() only means something after a normal exit, so a crash or kill is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

QString admin()
{
    return QString::fromStdString(TestServer::adminToolPath());
}

QString str(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// A file that cannot be opened reads as an empty text.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The permission bits of a file or folder, in octal.
std::string modeOf(const std::filesystem::path& path)
{
    // st is zeroed, so a failed stat reads as "0000" as well as failing the expectation.
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    char octal[8];
    // The mask keeps the setuid, setgid and sticky bits and drops the file type. With "%04o", 0600
    // prints as "0600" and a sticky folder's 01777 as "1777".
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return octal;
}

// Runs the test with a umask that takes nothing away, as a careless login might have.
class OpenUmask {
public:
    // umask(0) returns the mask it replaces, and the destructor puts that mask back. Copying is
    // deleted so the old mask is restored exactly once.
    OpenUmask() : old_(::umask(0)) {}
    ~OpenUmask() { ::umask(old_); }
    OpenUmask(const OpenUmask&) = delete;
    OpenUmask& operator=(const OpenUmask&) = delete;

private:
    mode_t old_;
};

// Runs a command as another local account (nobody), as a second user of the computer would; nothing
// when this test cannot switch accounts.
std::optional<Finished> runAsAnotherAccount(const QStringList& command)
{
    // Switching the real and effective user needs root, so any other effective uid, or no setpriv
    // binary, means the check cannot be made. --clear-groups drops root's extra groups, so no
    // group of root's can grant the read.
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv"))
        return std::nullopt;
    return run("/usr/bin/setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command);
}

// What another account can read of the files: their names, one a line.
std::string readableByAnotherAccount(const std::vector<std::filesystem::path>& files, bool& checked)
{
    // The shell script loops over its positional arguments. The "sh" after the script becomes $0,
    // so every path appended below lands in "$@".
    QStringList command = {"/bin/sh", "-c", "for f; do if [ -r \"$f\" ]; then echo \"$f\"; fi; done", "sh"};
    for (const std::filesystem::path& file : files)
        command << QString::fromStdString(file.string());
    const std::optional<Finished> r = runAsAnotherAccount(command);
    // When no switch was possible, the empty answer means nothing, and checked tells the caller to
    // skip instead of counting it as a pass.
    checked = r.has_value();
    return r ? r->out + r->err : std::string();
}

TEST(UnixOdbcTools, IsqlAndIusqlConnectAndListTheSchemas)
{
    TestServer server;
    for (const char* tool : {"isql", "iusql"}) {
        // -b runs isql in batch mode, reading the statement from standard input and exiting when
        // that input ends.
        const Finished r = run(tool, {QString::fromStdString(server.dataSource()), "ADMIN", "secret", "-b"},
                          "SELECT SCHEMA_NAME FROM SYSTEM.DBA_SCHEMAS\n");
        EXPECT_EQ(r.exitCode, 0) << tool << r.out << r.err;
        for (const char* schema : {"| ADMIN", "| GENERIC", "| SYSTEM", "| WHSCOM12"})
            EXPECT_NE(r.out.find(schema), std::string::npos) << tool << ":\n" << r.out << r.err;
        // The exact row count also proves that no schema beyond the four listed is reported.
        EXPECT_NE(r.out.find("4 rows fetched"), std::string::npos) << tool << ":\n" << r.out;
    }
}

TEST(AdminTool, TakesPasswordsFromStandardInputOrAVariableNeverFromTheCommandLine)
{
    TestServer server;
    const QString folder = str(server.folder());
    // the least cost of the hash: the cost is not what this test is about
    auto addUser = [&](const QStringList& arguments, const std::string& input = {},
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        const QStringList least = {"--password-cost", "minimal"};
        // The minimal cost goes last, after each call's own arguments, so every user added here is
        // hashed cheaply.
        return run(admin(), QStringList{"add-user", folder} + arguments + least, input, environment);
    };
    // The password arrives with a trailing newline. The logon with "from stdin" further down only
    // succeeds if that newline was dropped.
    EXPECT_EQ(addUser({"FROMSTDIN", "--password-stdin"}, "from stdin\n").exitCode, 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BB_TEST_PASSWORD", "from variable");
    EXPECT_EQ(addUser({"FROMVAR", "--password-env", "BB_TEST_PASSWORD"}, {}, environment).exitCode, 0);
    const Finished refused = addUser({"ONLINE", "--password", "visible"});
    // Exit status 2 marks a refused command line, so no user named ONLINE is made; its logon below
    // must fail.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("unknown option --password\n"), std::string::npos) << refused.err;
    // Adding an existing user fails with status 1. The refused logon with "again" shows the first
    // password was kept, not replaced.
    EXPECT_EQ(addUser({"FROMSTDIN", "--password-stdin"}, "again\n").exitCode, 1);

    struct Logon {
        const char* user;
        const char* password;
        bool accepted;
    };
    for (const Logon& l : {Logon{"FROMSTDIN", "from stdin", true}, Logon{"FROMVAR", "from variable", true},
                           Logon{"ONLINE", "visible", false}, Logon{"FROMSTDIN", "again", false}}) {
        Connection connection;
        EXPECT_EQ(SQL_SUCCEEDED(connection.connect(server.dataSource(), l.user, l.password)), l.accepted) << l.user;
    }
}

// The password's hash: of the interactive cost unless a test asks for the least.
TEST(AdminTool, HashesPasswordsAtTheInteractiveCostUnlessAskedForTheLeast)
{
    TestServer server;
    const QString folder = str(server.folder());
    struct Addition {
        const char* user;
        QStringList options;
        const char* parameters; // of the Argon2id hash
    };
    // In the Argon2id hash string, m is memory in KiB, t the number of passes and p the
    // parallelism. The default matches the interactive cost, and minimal gives the smallest
    // values.
    for (const Addition& a : {Addition{"BYDEFAULT", {}, "$m=65536,t=2,p=1$"},
                              Addition{"INTERACTIVE", {"--password-cost", "interactive"}, "$m=65536,t=2,p=1$"},
                              Addition{"LEAST", {"--password-cost", "minimal"}, "$m=8,t=1,p=1$"}}) {
        const Finished r =
            run(admin(), QStringList{"add-user", folder, a.user, "--password-stdin"} + a.options, "pw\n");
        ASSERT_EQ(r.exitCode, 0) << a.user << r.err;
        sqlite3* db = nullptr;
        // The hash is read straight from the storage file, opened read-only, because no SQL view
        // shows it.
        ASSERT_EQ(sqlite3_open_v2((server.folder() / "broadbase.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT password_hash FROM bb_users WHERE name = ?", -1, &query, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(query, 1, a.user, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(query), SQLITE_ROW) << a.user;
        const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        sqlite3_finalize(query);
        sqlite3_close(db);
        // rfind with position 0 only matches at the start, so this is a prefix check on the
        // algorithm, version and parameters.
        EXPECT_EQ(hash.rfind(std::string("$argon2id$v=19") + a.parameters, 0), 0u) << a.user << ": " << hash;
        Connection logon;
        EXPECT_TRUE(SQL_SUCCEEDED(logon.connect(server.dataSource(), a.user, "pw"))) << a.user;
    }
    const Finished wrong =
        run(admin(), {"add-user", folder, "WRONG", "--password-stdin", "--password-cost", "least"}, "pw\n");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("invalid password cost: least"), std::string::npos) << wrong.err;
}

TEST(AdminTool, CreatesAnyNumberOfSchemasAtOnce)
{
    TestServer server;
    QStringList arguments = {"create-schema", str(server.folder())};
    // All 1000 names go in one command line, in one run of the tool.
    for (int i = 0; i < 1000; ++i)
        arguments << QString("S%1").arg(i);
    const Finished r = run(admin(), arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Connection db;
    db.open(server.dataSource(), TestServer::user(), TestServer::password());
    // SYSTEM also matches 'S%', so it is excluded. The names compare as text, which makes S999 the
    // largest and S0 the smallest.
    EXPECT_EQ(db.query("SELECT count(*), min(SCHEMA_NAME), max(SCHEMA_NAME) FROM SYSTEM.DBA_SCHEMAS WHERE SCHEMA_NAME "
                       "LIKE 'S%' AND SCHEMA_NAME <> 'SYSTEM'"),
              (std::vector<bbtest::Row>{{"1000", "S0", "S999"}}));
}

TEST(AdminTool, RunsFilesOfStatementsAndStopsAtTheFirstFailure)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("setup.sql").toStdString();
    // The ';' inside 'x; y' and the doubled quote in 'it''s' must not end a statement. Lines
    // ending with '/' end a statement that may itself contain semicolons and an unclosed quote, as
    // the script body does.
    std::ofstream(file) << "CREATE TABLE GENERIC.T (A VARCHAR(10));\n"
                           "INSERT INTO T VALUES ('x; y');\n" // without schema: the owner's SYSTEM
                           "INSERT INTO GENERIC.T VALUES ('it''s')\n/\n"
                           "create or replace script \"GENERIC\".\"S\" as\nline; 'one\n/\n";
    const Finished failed = run(admin(), {"run", str(server.folder()), str(file)});
    EXPECT_EQ(failed.exitCode, 1);
    // 42S02 is the SQLSTATE for a table that does not exist: unqualified, T is looked up in
    // SYSTEM, where no T was made.
    EXPECT_NE(failed.err.find("statement 2: 42S02"), std::string::npos) << failed.err;

    // Table T made by the failed run's first statement is still there, so this file only inserts
    // and makes the script.
    std::ofstream(file) << "INSERT INTO GENERIC.T VALUES ('it''s')\n/\n"
                           "create or replace script \"GENERIC\".\"S\" as\nline; 'one\n/\n";
    EXPECT_EQ(run(admin(), {"run", str(server.folder()), str(file)}).exitCode, 0);
    Connection db;
    db.open(server.dataSource(), "ADMIN", "secret");
    // A single row proves the first run's third statement never ran, so the run really stopped at
    // statement 2.
    EXPECT_EQ(db.query("SELECT A FROM GENERIC.T"), (std::vector<bbtest::Row>{{"it's"}}));
    EXPECT_EQ(db.query("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT"), (std::vector<bbtest::Row>{{"line; 'one\n"}}));
}

TEST(AdminTool, WritesDataSourcesAndKeepsTheOtherEntries)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path ini = dir.path().toStdString();
    // The file already has another driver's section and an old MINE section that points elsewhere.
    std::ofstream(ini / "odbc.ini") << "[Other]\nDriver = SQLite3\nDatabase = /x\n\n[MINE]\nServerFolder = /old\n";
    // Running twice shows that a second write replaces the section instead of adding another one.
    for (int i = 0; i < 2; ++i) {
        const Finished r = run(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver",
                                    QString::fromStdString(TestServer::driverPath()), "--dsn", "MINE"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "MINE\n");
    }
    const std::string odbc = readFile(ini / "odbc.ini");
    EXPECT_NE(odbc.find("[Other]\nDriver = SQLite3\nDatabase = /x\n"), std::string::npos) << odbc;
    EXPECT_EQ(odbc.find("/old"), std::string::npos) << odbc;
    // When the first and last positions of [MINE] are equal, the section appears only once.
    EXPECT_EQ(odbc.find("[MINE]"), odbc.rfind("[MINE]")) << odbc;
    EXPECT_NE(odbc.find("ServerFolder = " + server.folder().string() + "\n"), std::string::npos) << odbc;
    EXPECT_NE(readFile(ini / "odbcinst.ini").find("[Broadbase]\nDescription = Broadbase server stand-in\nDriver = "
                                                  + TestServer::driverPath() + "\n"),
              std::string::npos);
}

TEST(AdminTool, MakesEveryFileOfTheServerItsOwnersAloneWhateverTheUmask)
{
    // With no bits masked, any private mode seen below was set by the tool itself, not inherited
    // from the umask.
    OpenUmask careless;
    QTemporaryDir dir;
    // Without this, the other account could not enter the folder at all, and the readability check
    // below would pass whatever the files' own modes were.
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0755), 0); // another account may look inside
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path folder = root / "server";
    const std::filesystem::path ini = root / "odbc";
    const QString f = str(folder);
    // Makes a server, a tablespace, two schemas, a data file and the data source files, in that
    // order, as an installation would.
    for (const QStringList& step : {QStringList{"create-server", f}, {"create-tablespace", f, "QVYX"},
                                    {"create-schema", f, "GENERIC", "WHS"},
                                    {"add-datafile", f, "QVYX", str(folder / "QVYX01.BBD"), "--size", "1M"},
                                    {"write-dsn", f, str(ini), "--driver", QString::fromStdString(TestServer::driverPath()),
                                     "--dsn", "OWNERS"}}) {
        const Finished r = run(admin(), step);
        ASSERT_EQ(r.exitCode, 0) << step.join(' ').toStdString() << "\n" << r.err;
    }
    // add-user runs on its own because it takes the password on standard input.
    ASSERT_EQ(
        run(admin(), {"add-user", f, "ADMIN", "--password-stdin", "--password-cost", "minimal"}, "secret\n").exitCode,
        0);

    // a session that writes: SQLite's own files beside the storage, and a data file made by a statement
    const std::string dataSource = TestServer::addDataSource(folder, broadbase::admin::computerName());
    Connection db;
    db.open(dataSource, "ADMIN", "secret");
    // This data file is made by the session through SQL, not by the tool, so the driver's own file
    // creation is checked too.
    db.run("ALTER TABLESPACE QVYX ADD DATAFILE 'QVYX02.BBD' SIZE 1M");
    db.run("CREATE TABLE SYSTEM.SECRETS (FTP_PASSWORD VARCHAR(20))");
    db.run("INSERT INTO SYSTEM.SECRETS VALUES ('as typed')");
    // The export writes its files under root/exports, in a folder named after the schema.
    db.run("SELECT * FROM GENERIC.EXPORT4INSTALLER('WHS', '" + (root / "exports").string()
           + "', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)");

    const std::filesystem::path storage = folder / "broadbase.sqlite";
    // The -wal and -shm files exist because db is still connected.
    const std::vector<std::filesystem::path> files = {storage,
                                                      storage.string() + "-wal",
                                                      storage.string() + "-shm",
                                                      folder / "QVYX01.BBD",
                                                      folder / "QVYX02.BBD",
                                                      ini / "odbc.ini",
                                                      ini / "odbcinst.ini",
                                                      root / "exports" / "WHS" / "MASTER.sql",
                                                      root / "exports" / "WHS" / "scripts.sql"};
    for (const std::filesystem::path& made : {folder, ini, root / "exports", root / "exports" / "WHS"})
        EXPECT_EQ(modeOf(made), "0700") << made;
    for (const std::filesystem::path& file : files)
        EXPECT_EQ(modeOf(file), "0600") << file;

    // The mode checks above have already run; only the check with a second account depends on
    // being able to switch.
    bool checked = false;
    EXPECT_EQ(readableByAnotherAccount(files, checked), "");
    if (!checked)
        GTEST_SKIP() << "no second account to try the files with";
    const std::optional<Finished> shell =
        runAsAnotherAccount({"sqlite3", "-readonly", str(storage), "SELECT * FROM \"SYSTEM.SECRETS\""});
    EXPECT_NE(shell->exitCode, 0);
    EXPECT_EQ(shell->out.find("as typed"), std::string::npos) << shell->out;
}

TEST(AdminTool, TakesAServerMadeWithLooseModesBackToItsOwnerWhenTheOwnerOpensIt)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString()) / "server";
    ASSERT_EQ(run(admin(), {"create-server", str(folder)}).exitCode, 0);
    ASSERT_EQ(run(admin(), {"add-user", str(folder), "ADMIN", "--password-stdin", "--password-cost", "minimal"},
                  "secret\n")
                  .exitCode,
              0);
    const std::filesystem::path storage = folder / "broadbase.sqlite";
    const std::string dataSource = TestServer::addDataSource(folder, broadbase::admin::computerName());
    Connection writer; // keeps the write-ahead log and its shared memory in the folder
    writer.open(dataSource, "ADMIN", "secret");
    writer.run("CREATE TABLE SYSTEM.T (A INTEGER)");

    const std::vector<std::filesystem::path> files = {storage, storage.string() + "-wal", storage.string() + "-shm"};
    // The folder and all three files are widened before each opening, so each opener must restore
    // the modes on its own.
    auto loosen = [&] {
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
        for (const std::filesystem::path& file : files)
            std::filesystem::permissions(file, std::filesystem::perms(0644));
    };
    struct Opening {
        const char* by;
        std::function<void()> open;
    };
    // The second opener only logs on through the driver; the temporary Connection disconnects as
    // soon as it goes out of scope.
    const Opening openings[] = {
        {"the admin tool", [&] { EXPECT_EQ(run(admin(), {"create-schema", str(folder), "LATER"}).exitCode, 0); }},
        {"a logon through the driver", [&] { Connection().open(dataSource, "ADMIN", "secret"); }},
    };
    for (const Opening& o : openings) {
        loosen();
        o.open();
        EXPECT_EQ(modeOf(folder), "0700") << o.by;
        for (const std::filesystem::path& file : files)
            EXPECT_EQ(modeOf(file), "0600") << o.by << ": " << file;
    }
}

TEST(AdminTool, WritesTheDriverAndTheDataSourceTogetherOrNeither)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path ini = dir.path().toStdString();
    const QString driver = QString::fromStdString(TestServer::driverPath());
    // 32 bytes is the longest data source name accepted.
    const std::string longest(32, 'D');
    struct Refusal {
        QStringList options;
        const char* message;
    };
    // A value with a line break would split the ini line, so it is refused. 33 'D's are one byte
    // too many. 31 'D's plus the two-byte UTF-8 é are 33 bytes but only 32 characters, which shows
    // the limit counts bytes.
    const Refusal refusals[] = {
        {{"--dsn", "BROKEN", "--server", "two\nlines"}, "Invalid entry for BROKEN: Server"},
        {{"--dsn", QString::fromStdString(longest + "D")}, "at most 32 bytes"},
        {{"--dsn", QString::fromStdString(std::string(31, 'D') + "\xC3\xA9")}, "at most 32 bytes"}, // 32 characters
    };
    // In the first pass neither file exists, and a refusal must not create one. In the second pass
    // both exist and must keep their exact text.
    for (bool filesExist : {false, true}) {
        if (filesExist) {
            std::ofstream(ini / "odbcinst.ini") << "[Other]\nDriver = /x.so\n";
            std::ofstream(ini / "odbc.ini") << "[Other]\nDriver = Other\n";
        }
        for (const Refusal& r : refusals) {
            const Finished refused =
                run(admin(), QStringList{"write-dsn", str(server.folder()), str(ini), "--driver", driver} + r.options);
            // Invalid values give status 1, unlike the status 2 for an unknown option.
            EXPECT_EQ(refused.exitCode, 1) << r.message;
            EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
            EXPECT_EQ(std::filesystem::exists(ini / "odbcinst.ini"), filesExist) << r.message;
            EXPECT_EQ(std::filesystem::exists(ini / "odbc.ini"), filesExist) << r.message;
            if (filesExist) {
                EXPECT_EQ(readFile(ini / "odbcinst.ini"), "[Other]\nDriver = /x.so\n");
                EXPECT_EQ(readFile(ini / "odbc.ini"), "[Other]\nDriver = Other\n");
            }
        }
        // The count of entries in the folder also catches any temporary file that a refused run
        // might leave.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ini), std::filesystem::directory_iterator()),
                  filesExist ? 2 : 0)
            << "no half-written file is left behind";
    }

    // the longest name that unixODBC opens is written, and a file that was there keeps its mode
    std::filesystem::permissions(ini / "odbcinst.ini", std::filesystem::perms(0644));
    const Finished written = run(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver", driver, "--dsn",
                                           QString::fromStdString(longest)});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // odbcinst.ini was rewritten, yet it keeps the 0644 set before the run instead of getting a
    // new file's mode.
    EXPECT_EQ(modeOf(ini / "odbcinst.ini"), "0644");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // ODBCSYSINI makes unixODBC read odbcinst.ini and the system odbc.ini from this folder.
    // ODBCINI names a file that does not exist, so no user data source can shadow this one.
    environment.insert("ODBCSYSINI", dir.path());
    environment.insert("ODBCINI", dir.filePath("none.ini"));
    const Finished isql = run("isql", {QString::fromStdString(longest), "ADMIN", "secret", "-b"}, "SELECT 1\n", environment);
    EXPECT_EQ(isql.exitCode, 0) << isql.out << isql.err;
}

// When the data source cannot be written, odbcinst.ini is left exactly as it was: the same bytes
// and mode, or still no file, and no new file text is left beside it. The data source fails because
// odbc.ini is a folder, or because its rename fails after the driver's entry took its place.
TEST(AdminTool, LeavesTheDriverEntryAsItWasWhenTheDataSourceCannotBeWritten)
{
    TestServer server;
    const std::string driver = TestServer::driverPath();
    // The CRLF line end and the missing final newline make any rewrite visible in the
    // byte-for-byte comparison below.
    const std::string written = "[Other]\r\nDriver = /x.so\n\n[broadbase]\nDriver=/old.so"; // no closing line end
    const std::optional<std::string> befores[] = {std::nullopt, written};
    for (const std::optional<std::string>& before : befores) {
        for (const bool folderInTheWay : {true, false}) {
            // Four cases: no file or an existing file, crossed with odbc.ini blocked by a folder
            // or by a failing rename.
            SCOPED_TRACE(std::string(before ? "odbcinst.ini there" : "no odbcinst.ini")
                         + (folderInTheWay ? ", odbc.ini a folder" : ", the rename of odbc.ini fails"));
            QTemporaryDir dir;
            const std::filesystem::path ini = dir.path().toStdString();
            if (before) {
                std::ofstream(ini / "odbcinst.ini", std::ios::binary) << *before;
                // 0640 differs from what a newly made file gets, so a replaced file would show in
                // the mode check.
                std::filesystem::permissions(ini / "odbcinst.ini", std::filesystem::perms(0640));
            }
            if (folderInTheWay) {
                std::filesystem::create_directory(ini / "odbc.ini");
                const Finished r = run(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver",
                                                 QString::fromStdString(driver), "--dsn", "MINE"});
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_NE(r.err.find("odbc.ini: Is a directory"), std::string::npos) << r.err;
            } else {
                // Used in place of std::rename. It fails only the rename onto odbc.ini, with
                // EBUSY, so the rename onto odbcinst.ini goes through and must then be undone.
                auto failOnTheDataSource = [](const char* from, const char* to) {
                    if (std::string_view(to).ends_with("/odbc.ini")) {
                        errno = EBUSY;
                        return -1;
                    }
                    return std::rename(from, to);
                };
                try {
                    // odbcinst.ini is listed first, so its rename happens before the one that
                    // fails.
                    broadbase::admin::writeIniSections(
                        {{ini / "odbcinst.ini", "Broadbase", {{"Driver", driver}}},
                         {ini / "odbc.ini", "MINE", {{"Driver", "Broadbase"}}}},
                        failOnTheDataSource);
                    // Reached only if the call returned without throwing, which must not happen
                    // here.
                    ADD_FAILURE() << "written";
                } catch (const broadbase::ServerError& error) {
                    EXPECT_NE(error.message().find("odbc.ini: " + std::string(std::strerror(EBUSY))), std::string::npos)
                        << error.message();
                }
            }
            ASSERT_EQ(std::filesystem::exists(ini / "odbcinst.ini"), before.has_value());
            if (before) {
                // readWholeFile keeps the \r and the missing final newline, so the comparison is
                // exact.
                EXPECT_EQ(broadbase::files::readWholeFile(ini / "odbcinst.ini"), *before);
                EXPECT_EQ(modeOf(ini / "odbcinst.ini"), "0640");
            }
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(ini))
                left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            // The expected list is kept in sorted order: "odbc.ini" sorts before "odbcinst.ini"
            // because '.' is below 'i', so the folder name is inserted at the front.
            std::vector<std::string> expected;
            if (before)
                expected.push_back("odbcinst.ini");
            if (folderInTheWay)
                expected.insert(expected.begin(), "odbc.ini");
            EXPECT_EQ(left, expected);
        }
    }
}

// Two runs at once into one folder, each with a data source of its own: both are kept, however
// their reading and writing of the files fall.
TEST(AdminTool, TwoRunsAtOnceKeepBothDataSources)
{
    TestServer server;
    const QString driver = QString::fromStdString(TestServer::driverPath());
    // Ten rounds give the two runs several chances to interleave their reads and writes
    // differently.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir dir;
        const std::filesystem::path ini = dir.path().toStdString();
        std::ofstream(ini / "odbc.ini") << "[Other]\nDriver = SQLite3\n";
        QProcess first;
        QProcess second;
        // The second run starts right after the first, without waiting, so both may read the file
        // before either writes it.
        first.start(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver", driver, "--dsn", "FIRST"});
        second.start(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver", driver, "--dsn", "SECOND"});
        for (QProcess* process : {&first, &second}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
        const std::string odbc = readFile(ini / "odbc.ini");
        for (const char* section : {"[Other]", "[FIRST]", "[SECOND]"})
            EXPECT_NE(odbc.find(section), std::string::npos) << section << " in\n" << odbc;
    }
}

// Two folders whose odbc.ini are links to one file, written at once: each run locks the folder of
// the file itself, so both data sources are kept, however their reading and writing fall.
TEST(AdminTool, TwoRunsThroughLinksToOneFileKeepBothDataSources)
{
    TestServer server;
    const QString driver = QString::fromStdString(TestServer::driverPath());
    int lost = 0;
    // Each round checks separately, and lost adds up how many rounds dropped a section, for the
    // final summary.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir dir;
        const std::filesystem::path root = dir.path().toStdString();
        for (const char* folder : {"kept", "one", "two"})
            std::filesystem::create_directories(root / folder);
        std::ofstream(root / "kept" / "odbc.ini") << "[Other]\nDriver = SQLite3\n";
        // One link is relative and one absolute, yet both lead to the same file, so only locking
        // the file's real folder can keep the two runs apart.
        std::filesystem::create_symlink("../kept/odbc.ini", root / "one" / "odbc.ini");
        std::filesystem::create_symlink(root / "kept" / "odbc.ini", root / "two" / "odbc.ini");
        QProcess first;
        QProcess second;
        first.start(admin(), {"write-dsn", str(server.folder()), str(root / "one"), "--driver", driver, "--dsn", "FIRST"});
        second.start(admin(), {"write-dsn", str(server.folder()), str(root / "two"), "--driver", driver, "--dsn", "SECOND"});
        for (QProcess* process : {&first, &second}) {
            ASSERT_TRUE(process->waitForFinished(60000));
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
        const std::string odbc = readFile(root / "kept" / "odbc.ini");
        bool whole = true;
        for (const char* section : {"[Other]", "[FIRST]", "[SECOND]"})
            whole = whole && odbc.find(section) != std::string::npos;
        lost += whole ? 0 : 1;
        EXPECT_TRUE(whole) << odbc;
    }
    EXPECT_EQ(lost, 0) << "rounds that lost a data source, of 20";
}

// A data source file the user may write but that is another user's (through a shared group), or
// that a sticky folder lets only its owner replace, is refused rather than taken from its owner;
// the user's own file keeps its group. Written in place, the file would be read half written by a
// program that opens a data source meanwhile.
TEST(AdminTool, LeavesADataSourceFileThatIsAnotherUsersToItsOwner)
{
    using namespace host::testsupport;
    if (const QString why = whyNoOtherAccount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const Account writer = daemonInUsers();
    const Account other = nobodyInUsers();
    const gid_t users = usersGroup();
    // Each case sets the folder's mode and group, and the file's owner, group, mode and whether
    // the write must go through.
    const struct {
        const char* what;
        mode_t folderMode;
        gid_t folderGroup;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool written;
    } cases[] = {
        {"another user's file the group may write", 0775, users, other.uid, users, 0664, false},
        {"another user's file in a sticky folder", 01777, 0, other.uid, other.gid, 0666, false},
        {"the writer's own file of a group of theirs", 0775, users, writer.uid, users, 0640, true},
    };
    const std::string before = "[Other]\nDriver = SQLite3\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::filesystem::path ini = std::filesystem::path(dir.path().toStdString()) / "ini";
        // The writer account must be able to pass through the temporary folder to reach ini.
        std::filesystem::permissions(dir.path().toStdString(), std::filesystem::perms(0755));
        std::filesystem::create_directory(ini);
        // The folder belongs to root; its group and mode decide who may make and replace files in
        // it.
        ASSERT_EQ(::chown(ini.c_str(), 0, c.folderGroup), 0);
        ASSERT_EQ(::chmod(ini.c_str(), c.folderMode), 0);
        const std::filesystem::path file = ini / "odbc.ini";
        std::ofstream(file) << before;
        // The file's owner and group are set after it is written, since writing it as root makes
        // it root's.
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);

        // 0 written, 1 refused with the reason, 2 refused otherwise.
        const int answer = runAs(writer, [&] {
            try {
                broadbase::admin::writeIniSection(file, "MINE", {{"Driver", "Broadbase"}});
                return 0;
            } catch (const broadbase::ServerError& error) {
                // Only a refusal that gives this exact reason for this path counts as 1; any other
                // ServerError gives 2, so a failure for another cause still fails the test.
                return error.message().find("Could not write " + file.string() + ": only its owner can replace it")
                        != std::string::npos
                    ? 1
                    : 2;
            }
        });
        EXPECT_EQ(answer, c.written ? 0 : 1);
        const std::string after = readFile(file);
        EXPECT_EQ(after.find("[MINE]") != std::string::npos, c.written) << after;
        // Owner, group and mode must match what was set, whether or not the section was written,
        // so a replacement file made by the writer would show.
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(ini))
            left.push_back(entry.path().filename().string());
        // Only odbc.ini may be left in the folder, so no temporary file remains after a refusal.
        EXPECT_EQ(left, std::vector<std::string>{"odbc.ini"});
    }
}

// An odbc.ini that is a symbolic link (to a file kept with others, say) stays a link, and the file
// it leads to receives the data source, keeping its mode.
TEST(AdminTool, WritesThroughASymbolicLink)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    const std::filesystem::path ini = root / "odbc";
    std::filesystem::create_directories(root / "kept");
    std::filesystem::create_directories(ini);
    std::ofstream(root / "kept" / "odbc.ini") << "[Other]\nDriver = SQLite3\n";
    std::filesystem::permissions(root / "kept" / "odbc.ini", std::filesystem::perms(0640));
    // The link is relative, so it has to be resolved from ini's own folder to reach kept/odbc.ini.
    std::filesystem::create_symlink("../kept/odbc.ini", ini / "odbc.ini");
    const Finished r = run(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver",
                                     QString::fromStdString(TestServer::driverPath()), "--dsn", "MINE"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(ini / "odbc.ini"));
    const std::string odbc = readFile(root / "kept" / "odbc.ini");
    EXPECT_NE(odbc.find("[Other]\nDriver = SQLite3\n"), std::string::npos) << odbc;
    EXPECT_NE(odbc.find("[MINE]"), std::string::npos) << odbc;
    // The target keeps its 0640, and kept holds no other file, so no temporary file is left beside
    // the real file.
    EXPECT_EQ(modeOf(root / "kept" / "odbc.ini"), "0640");
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(root / "kept"))
        kept.push_back(entry.path().filename().string());
    EXPECT_EQ(kept, std::vector<std::string>{"odbc.ini"});
}

// The new files' names are on the disk once the run has ended: each folder is flushed after its
// rename. No file it makes is inherited by a program started meanwhile.
TEST(AdminTool, FlushesTheFolderAfterEachFileTakesItsPlace)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path ini = std::filesystem::path(dir.path().toStdString()) / "odbc";
    const QString log = dir.filePath("calls.log");
    const QStringList tracer = host::testsupport::renameTracer(log);
    // An empty command means strace is not available here.
    if (tracer.isEmpty())
        GTEST_SKIP() << "strace cannot be run here";
    // The tracer's first element is the program and the rest are its options; the admin command
    // with its arguments is appended after them.
    const Finished r = run(tracer.first(), tracer.mid(1) + QStringList{admin(), "write-dsn", str(server.folder()), str(ini),
                                                                     "--driver", QString::fromStdString(TestServer::driverPath()),
                                                                     "--dsn", "MINE"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QByteArray trace = calls.readAll();
    for (const char* file : {"odbcinst.ini", "odbc.ini"}) {
        // An empty answer means a flush of the folder came after the rename onto this file.
        EXPECT_EQ(host::testsupport::folderFlushAfterRenameTo(trace, QByteArray::fromStdString((ini / file).string()))
                      .toStdString(),
                  "")
            << file;
    }
    // An empty list means every file the tool made was opened with close-on-exec.
    EXPECT_EQ(host::testsupport::madeWithoutCloseOnExec(trace), QList<QByteArray>{});
}

TEST(AdminTool, AnswersHelpWithItsUsage)
{
    for (const char* help : {"--help", "-h"}) {
        const Finished r = run(admin(), {help});
        EXPECT_EQ(r.exitCode, 0) << help;
        // The usage goes to standard output with status 0, since help was asked for; standard
        // error stays empty.
        EXPECT_EQ(r.out.rfind("Usage:\n  bbadmin create-server FOLDER\n", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// What a folder holds, file by file: size and time of the last change.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> contentsOf(
    const std::filesystem::path& folder)
{
    // Used to prove that a refused command touched nothing: making, growing or rewriting a file
    // changes its size or its time.
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        contents[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    return contents;
}

// An option the command does not take is refused with the usage before anything is touched: a
// mistyped option must not let the command run without what the user asked for.
TEST(AdminTool, RefusesAnOptionItsCommandDoesNotTakeWithItsUsage)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path work = dir.path().toStdString();
    const QString folder = str(server.folder());
    std::ofstream(work / "run.sql") << "CREATE TABLE GENERIC.NEWT (A INTEGER);\n";
    struct Command {
        QStringList arguments;
        const char* othersOption; // an option of another command
    };
    // Each command is complete and valid, and each one is given an option that belongs to another
    // command.
    const std::vector<Command> commands = {
        {{"create-server", str(work / "fresh")}, "--size"},
        {{"add-user", folder, "NEWUSER", "--password-stdin", "--password-cost", "minimal"}, "--driver"},
        {{"create-schema", folder, "NEWSCHEMA"}, "--password-env"},
        {{"create-tablespace", folder, "NEWSPACE"}, "--dsn"},
        {{"add-datafile", folder, "QVYX", str(work / "new.bbd"), "--size", "1M"}, "--server"},
        {{"run", folder, str(work / "run.sql")}, "--free-blocks"},
        {{"write-dsn", folder, str(work / "ini"), "--driver", QString::fromStdString(TestServer::driverPath())},
         "--password-cost"},
    };
    // The --help text is the exact usage every refusal must print after its one-line reason.
    const std::string usage = run(admin(), {"--help"}).out;
    ASSERT_EQ(usage.rfind("Usage:\n", 0), 0u) << usage;
    for (const Command& command : commands) {
        // Besides another command's option: one no command takes, the removed --password, a case
        // variant of --size, and a short option.
        for (const char* option : {command.othersOption, "--verbose", "--password", "--Size", "-f"}) {
            SCOPED_TRACE(command.arguments.join(' ').toStdString() + " " + option);
            const auto serverBefore = contentsOf(server.folder());
            const auto workBefore = contentsOf(work);
            // A value "1" follows the option, so it cannot be mistaken for a missing argument. The
            // input feeds add-user's password in case it ran anyway.
            const Finished r = run(admin(), command.arguments + QStringList{option, "1"}, "pw\n");
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.err, std::string("bbadmin: unknown option ") + option + "\n\n" + usage);
            EXPECT_EQ(r.out, "");
            // Both folders must be unchanged, so the command did nothing before the option was
            // refused.
            EXPECT_EQ(contentsOf(server.folder()), serverBefore);
            EXPECT_EQ(contentsOf(work), workBefore);
        }
    }
    // Without the stray option every one of them runs.
    for (const Command& command : commands) {
        // Runs them all unchanged. This proves the refusals above came from the stray option alone
        // and that nothing they were meant to make existed yet.
        const Finished r = run(admin(), command.arguments, "pw\n");
        EXPECT_EQ(r.exitCode, 0) << command.arguments.join(' ').toStdString() << ": " << r.err;
    }
}

// A script that cannot be read fails the run: an empty run would pass for a good one with whoever
// checks the exit status.
TEST(ScriptTools, FailWhenTheScriptCannotBeRead)
{
    TestServer server;
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // BROADBASE points the idba program at the test server's folder.
    environment.insert("BROADBASE", str(server.folder()));
    // A folder and a missing file are the two ways tried of being unreadable.
    for (const QString& script : {dir.path(), dir.filePath("missing.sql")}) {
        // idba reports the failure on standard output as an ODBC error with SQLSTATE HY000 and
        // exits with status 1.
        const Finished idba = run(IDBA_PATH, {"file=" + script}, {}, environment);
        EXPECT_EQ(idba.exitCode, 1) << script.toStdString();
        EXPECT_NE(idba.out.find("\nODBC error [HY000] Could not read the script file " + script.toStdString() + ": "),
                  std::string::npos)
            << idba.out;

        const Finished bbadmin = run(admin(), {"run", str(server.folder()), script});
        EXPECT_EQ(bbadmin.exitCode, 1) << script.toStdString();
        EXPECT_NE(bbadmin.err.find("cannot read " + script.toStdString() + ": "), std::string::npos) << bbadmin.err;
        // No summary of statements run may be printed, so the output cannot be read as an empty
        // but successful run.
        EXPECT_EQ(bbadmin.out.find("statements run"), std::string::npos) << bbadmin.out;
    }
}

TEST(DemoServer, IsMadeWithItsSchemasTablespaceAndDataSourceAndNoParameterTable)
{
    QTemporaryDir dir;
    const QString serverFolder = dir.filePath("server");
    const QString odbcFolder = dir.filePath("odbc");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed so that the first run has no password and must fail with status 1.
    environment.remove("QUORVYX_DEMO_BB_PASSWORD");
    const QStringList arguments = {serverFolder, QString::fromStdString(TestServer::driverPath()), odbcFolder};
    EXPECT_EQ(run(BROADBASE_DEMO_SCRIPT, arguments, {}, environment).exitCode, 1);

    environment.insert("QUORVYX_DEMO_BB_PASSWORD", "demo only");
    // The minimal cost keeps hashing quick; the password is later used to log on.
    environment.insert("QUORVYX_DEMO_BB_PASSWORD_COST", "minimal");
    const Finished made = run(BROADBASE_DEMO_SCRIPT, arguments, {}, environment);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    // isql finds the data source only through the odbc folder the script wrote; no user odbc.ini
    // is read.
    environment.insert("ODBCSYSINI", odbcFolder);
    environment.insert("ODBCINI", dir.filePath("none.ini"));
    const QString automatic = QString::fromStdString(broadbase::admin::automaticDataSourceName());
    // The three statements go in one input: schemas, data files, and the parameter table that must
    // not exist.
    const Finished listed = run("isql", {automatic, "ADMIN", "demo only", "-b", "-v", "-m20"},
                           "SELECT SCHEMA_NAME FROM DBA_SCHEMAS\nSELECT tablespace_name, total_blocks, free_blocks FROM "
                           "dba_data_files\nSELECT * FROM GENERIC.PARAMETERS\n",
                           environment);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    // The data source lists seven schemas. The tablespace line shows 2048 total and 2048 free
    // blocks, so its data file is still unused.
    for (const char* expected : {"| GENERIC ", "| SYSTEM ", "| WHSCOM12 ", "| WHSSAL12 ", "7 rows fetched",
                                 "| QVYX                | 2048        | 2048 "})
        EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << "\n" << listed.out;
    // The error may be printed to either stream, so both are searched.
    EXPECT_NE((listed.out + listed.err).find("GENERIC.PARAMETERS does not exist"), std::string::npos) << listed.err;
}

TEST(DemoServer, ExportsTheOriginalsToTheMediumBeforeTheSitesChangesAndLinksIdba)
{
    QTemporaryDir dir;
    const QString serverFolder = dir.filePath("broadbase/Server");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVYX_DEMO_BB_PASSWORD", "demo only");
    environment.insert("QUORVYX_DEMO_BB_PASSWORD_COST", "minimal");
    // The fourth argument names the folder the originals are exported into.
    const Finished made = run(BROADBASE_DEMO_SCRIPT,
                              {serverFolder, QString::fromStdString(TestServer::driverPath()), dir.filePath("odbc"),
                               dir.filePath("medium")},
                              {}, environment);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    const std::filesystem::path originals =
        std::filesystem::path(dir.filePath("medium").toStdString()) / "QVYX Setup" / "QuorVYX Files" / "Modeler Templates";
    for (const char* schema : {"WHSCOM12", "WHSSAL12", "WHSFIN12", "WHSINV12", "WHSHRM12"})
        EXPECT_TRUE(std::filesystem::exists(originals / schema / "MASTER.sql")) << schema;
    const std::string tables = readFile(originals / "WHSCOM12" / "tables.sql");
    EXPECT_NE(tables.find("CREATE TABLE \"WHSCOM12\".\"COM_CUSTOMER\" ("), std::string::npos) << tables;
    // Without "SEGMENT", the exported tables were taken before the site's change was applied.
    EXPECT_EQ(tables.find("SEGMENT"), std::string::npos) << "the site's change came before the export";

    const std::filesystem::path idba = std::filesystem::path(dir.filePath("broadbase/Bin/idba").toStdString());
    EXPECT_TRUE(std::filesystem::is_symlink(idba));
    // exists follows the link, so this checks that the link leads to a real file.
    EXPECT_TRUE(std::filesystem::exists(idba));
}

TEST(DemoServer, KeepsItsServerToItsOwner)
{
    // The script must make its folders 0700 and its files 0600 even with no umask to help.
    OpenUmask careless;
    QTemporaryDir dir;
    const std::filesystem::path server = std::filesystem::path(dir.path().toStdString()) / "broadbase" / "Server";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVYX_DEMO_BB_PASSWORD", "demo only");
    environment.insert("QUORVYX_DEMO_BB_PASSWORD_COST", "minimal");
    const Finished made = run(BROADBASE_DEMO_SCRIPT,
                              {str(server), QString::fromStdString(TestServer::driverPath()), dir.filePath("odbc")}, {},
                              environment);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(modeOf(server), "0700");
    EXPECT_EQ(modeOf(server / "data"), "0700");
    EXPECT_EQ(modeOf(server / "broadbase.sqlite"), "0600");
    EXPECT_EQ(modeOf(server / "data" / "QVYXVYX01.BBD"), "0600");
}

// A whole text reaches the file; a write that fails says so, with the reason left in errno.
TEST(AdminTool, WritesAWholeTextOrReportsWhyNot)
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "whole.txt";
    // 300,000 bytes must come back byte for byte, so nothing was lost in any partial write.
    const std::string text(300000, 'x');
    const int fd = broadbase::files::createOwnerFile(file, O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(broadbase::files::writeAll(fd, text));
    ::close(fd);
    EXPECT_EQ(broadbase::files::readWholeFile(file), text);

    // Every write to /dev/full fails with ENOSPC, so this is a write that is sure to fail.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // errno is cleared first, so the check below sees the value left by the failing write and
    // nothing earlier.
    errno = 0;
    EXPECT_FALSE(broadbase::files::writeAll(full, "no room"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
}

} // namespace
