// idba, the command-line tool: its arguments, its scripts with and without a logon, the markers of
// its error lines, and the program as the comparison program starts it.
#include "DataSourceFiles.h"
#include "Idba.h"
#include "TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using broadbase::idba::Installation;
using broadbase::idba::Options;
using broadbase::idba::Tool;
using broadbase::testing::TestServer;

// Prefix of every message the server sends back through the driver. The tool prints it right after
// a line break, so checks include the "\n" to pin it to the start of an error line.
const std::string ServerPrefix = "\n[Broadbase][ODBC Broadbase Driver][Broadbase Server]";

// Exit status and everything printed by one Tool run; has looks for a substring anywhere in the
// output.
struct Printed {
    int status = -1;
    std::string text;
    bool has(const std::string& part) const { return text.find(part) != std::string::npos; }
};

class Idba : public ::testing::Test {
protected:
    // Runs the tool in-process against the test server's folder and this computer's name,
    // capturing what it prints. The logon travels in options, so passing {} runs the script with
    // no logon.
    Printed run(const std::string& script, Options options)
    {
        std::ostringstream out;
        Tool tool(out, Installation{server.folder(), broadbase::admin::computerName()});
        Printed printed;
        printed.status = tool.run(options, script);
        printed.text = out.str();
        return printed;
    }

    // A logon to the test server on this computer; passing another password gives a logon the
    // server refuses.
    Options logon(const std::string& password = TestServer::password()) const
    {
        Options options;
        options.server = broadbase::admin::computerName();
        options.user = TestServer::user();
        options.password = password;
        return options;
    }

    TestServer server;
};

TEST(IdbaArguments, KeysIgnoreCaseAndValuesStayWhole)
{
    // Keys match regardless of case, and a value keeps everything after the first '=', including
    // spaces, quotes and further '=' signs. logon() is true once server, user and password are
    // set, and false with only a file. A missing '=', the unknown key colour and echo=loud each
    // throw UsageError.
    const Options o = broadbase::idba::parseArguments(
        {"SERVER=host", "user=admin", "passwd=a b\"&%=x", "Echo=ON", "file=/tmp/my file.sql"});
    EXPECT_EQ(o.server, "host");
    EXPECT_EQ(o.user, "admin");
    EXPECT_EQ(o.password, "a b\"&%=x");
    EXPECT_TRUE(o.echo);
    EXPECT_EQ(o.file, "/tmp/my file.sql");
    EXPECT_TRUE(o.logon());
    EXPECT_FALSE(broadbase::idba::parseArguments({"file=x"}).logon());
    for (std::vector<std::string> wrong : {std::vector<std::string>{"nokey"}, {"colour=red"}, {"echo=loud"}})
        EXPECT_THROW(broadbase::idba::parseArguments(wrong), broadbase::idba::UsageError) << wrong[0];
}

TEST(IdbaPassword, ComesFromStandardInputWhenTheCommandLineHasNone)
{
    // Without passwd the password stays unset. When a script follows on the same input,
    // readPassword takes only the first line and leaves the rest to be read as the script.
    // Otherwise it takes all input minus one final newline: "two\nlines \"&%\n\n" gives
    // "two\nlines \"&%\n", and empty input gives an empty password.
    EXPECT_FALSE(broadbase::idba::parseArguments({"user=admin"}).password);
    const struct {
        std::string input;
        bool scriptFollows;
        std::string password;
        std::string rest;
    } cases[] = {
        {"secret\n", false, "secret", ""},
        {"secret", false, "secret", ""},
        {"two\nlines \"&%\n\n", false, "two\nlines \"&%\n", ""},
        {"", false, "", ""},
        {"secret\nSELECT 1;\n", true, "secret", "SELECT 1;\n"},
        {"secret", true, "secret", ""},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(broadbase::idba::readPassword(in, c.scriptFollows), c.password) << c.input;
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest) << c.input;
    }
}

TEST_F(Idba, StartupChecksTheServerOfThisComputer)
{
    // startup accepts CRLF lines and returns 0 for this computer's server. Another name returns 1
    // with "Could not access". An installation folder that does not exist fails the same way even
    // for this computer.
    const Printed up = run("startup server=" + broadbase::admin::computerName() + "\r\nEXIT\r\n", {});
    EXPECT_EQ(up.status, 0) << up.text;
    EXPECT_TRUE(up.has("is running.")) << up.text;

    const Printed away = run("startup server=elsewhere\nEXIT\n", {});
    EXPECT_EQ(away.status, 1);
    EXPECT_TRUE(away.has("\nCould not access Broadbase Server elsewhere: ")) << away.text;

    std::ostringstream out;
    Tool tool(out, Installation{server.folder() / "nothing", broadbase::admin::computerName()});
    EXPECT_EQ(tool.run({}, "startup server=" + broadbase::admin::computerName() + "\n"), 1);
    EXPECT_NE(out.str().find("\nCould not access Broadbase Server "), std::string::npos) << out.str();
}

// With no logon a statement fails with 08003. A wrong password gets "Logon denied" and is never
// echoed. A logon naming another server fails even when the script is empty.
TEST_F(Idba, StatementsNeedALogonAndAWrongPasswordIsRefusedWithoutBeingPrinted)
{
    const Printed alone = run("SELECT * FROM DBA_SCHEMAS;\n", {});
    EXPECT_EQ(alone.status, 1);
    EXPECT_TRUE(alone.has("\nODBC error [08003] Not connected")) << alone.text;

    const Printed refused = run("SELECT * FROM DBA_SCHEMAS;\n", logon("wrong-secret"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.has(ServerPrefix + "Logon denied")) << refused.text;
    EXPECT_FALSE(refused.has("wrong-secret"));

    Options elsewhere = logon();
    elsewhere.server = "elsewhere";
    EXPECT_TRUE(run("", elsewhere).has(ServerPrefix + "Could not access Broadbase Server elsewhere")) ;
}

// A statement ends at ';' at the end of its line, or at a following "/" line, which keeps 'a;b'
// whole. Script creation and execute script blocks span lines containing ';' and end only at "/".
// EXIT stops the tool, so the DROP TABLE after it is never echoed. With echo on, each statement is
// printed after "SQL> ", but the password never is.
TEST_F(Idba, RunsStatementsBlocksAndCommandsByTheirEndingRules)
{
    Options options = logon();
    options.echo = true;
    const Printed printed = run("-- a comment\n"
                                "CREATE TABLE WHSCOM12.T (ID INTEGER, NAME VARCHAR(9));\n"
                                "INSERT INTO WHSCOM12.T VALUES (1, 'a;b')\n/\n"
                                "create or replace script \"WHSCOM12\".\"S\" as\nx;\ny;\n/\n"
                                "SELECT ID, NAME FROM WHSCOM12.T;\n"
                                "execute script as\nsql.output(\"from the block\");\n/\n"
                                "EXIT\n"
                                "DROP TABLE WHSCOM12.T;\n",
                                options);
    EXPECT_EQ(printed.status, 0) << printed.text;
    for (const char* part : {"Connected to Broadbase Server ", "SQL> CREATE TABLE WHSCOM12.T", "1 row(s) affected.",
                             "Statement executed.", "ID | NAME\n1 | a;b\n1 row(s) selected.", "\nfrom the block\n",
                             "SQL> EXIT"})
        EXPECT_TRUE(printed.has(part)) << part << "\n" << printed.text;
    EXPECT_FALSE(printed.has(TestServer::password()));
    EXPECT_FALSE(printed.has("DROP TABLE"));
}

TEST_F(Idba, BlocksStopAtTheirFirstErrorUnlessToldToContinue)
{
    // An error inside a block skips the rest of it, so "after" is never printed, and the status is
    // 1. With CONTINUE the block goes on past the error, yet the status still reports 1.
    const Printed stopping = run("execute script as\nSELECT * FROM NOSUCH.T;\nsql.output(\"after\");\n/\n"
                                 "sql.output(\"never a statement\");\n",
                                 logon());
    EXPECT_EQ(stopping.status, 1);
    EXPECT_TRUE(stopping.has(ServerPrefix + "Table or view NOSUCH.T does not exist")) << stopping.text;
    EXPECT_FALSE(stopping.has("\nafter\n"));

    const Printed going = run("execute script as\nsql.SetErrorHandlingState(CONTINUE);\nSELECT * FROM NOSUCH.T;\n"
                              "sql.output(\"after\");\n/\n",
                              logon());
    EXPECT_EQ(going.status, 1);
    EXPECT_TRUE(going.has("\nafter\n")) << going.text;
}

TEST_F(Idba, ExportsASchemaThroughTheExportScript)
{
    const std::string folder = (server.folder() / "it's here").string();
    std::string quoted = folder;
    // Doubles each single quote for the SQL literal, so "it's here" becomes "it''s here".
    // Searching from at + 2 steps past both the inserted quote and the original.
    for (std::size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 2))
        quoted.insert(at, "'");
    const Printed printed = run("execute script as \r\nsql.SetErrorHandlingState(CONTINUE);\r\n"
                                "SELECT * FROM GENERIC.EXPORT4INSTALLER('WHSCOM12', '"
                                    + quoted + "', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);\r\n/\r\n\r\nEXIT\r\n",
                                logon());
    // The export runs from a block with CRLF lines and CONTINUE, and succeeds only if MASTER.sql
    // appears in the quoted folder.
    EXPECT_EQ(printed.status, 0) << printed.text;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "WHSCOM12" / "MASTER.sql")) << printed.text;
}

// Runs the built program as its own process. It finds the installation through the BROADBASE
// variable and prints the block's byte 0xE9 unchanged. A missing script file gives status 1 with
// HY000, and an argument without '=' gives status 2.
TEST_F(Idba, TheProgramTakesItsServerFromBroadbaseAndSpeaksWindows1252)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("task.sql");
    {
        std::ofstream out(script.toStdString(), std::ios::binary);
        out << "execute script as\r\nsql.output(\"caf\xe9\");\r\n/\r\nEXIT\r\n";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BROADBASE", QString::fromStdString(server.folder().string()));
    QProcess idba;
    idba.setProcessEnvironment(environment);
    idba.setProcessChannelMode(QProcess::MergedChannels);
    idba.start(IDBA_PATH, {"server=" + QString::fromStdString(broadbase::admin::computerName()), "user=ADMIN",
                           "echo=on", "file=" + script});
    // No passwd argument is given, so the password goes as the first line of standard input;
    // closing the channel ends that input.
    idba.write(QByteArray::fromStdString(TestServer::password()) + "\n");
    idba.closeWriteChannel();
    ASSERT_TRUE(idba.waitForFinished(60000));
    const std::string printed = idba.readAll().toStdString();
    EXPECT_EQ(idba.exitCode(), 0) << printed;
    EXPECT_NE(printed.find("\ncaf\xe9\n"), std::string::npos) << printed;

    idba.start(IDBA_PATH, {"file=" + dir.filePath("missing.sql")});
    ASSERT_TRUE(idba.waitForFinished(60000));
    EXPECT_EQ(idba.exitCode(), 1);
    EXPECT_NE(idba.readAll().toStdString().find("\nODBC error [HY000] Could not read the script file"), std::string::npos);

    idba.start(IDBA_PATH, {"what"});
    ASSERT_TRUE(idba.waitForFinished(60000));
    EXPECT_EQ(idba.exitCode(), 2);
}

// Every byte of a script comes back as itself, also the five the code page leaves unused: printed by
// the block, and stored in a table and selected again.
TEST_F(Idba, TheProgramPrintsEveryByteOfItsScriptAsItWasRead)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("bytes.sql");
    const std::string bytes[] = {"\x81", "\x8D", "\x8F", "\x90", "\x9D", "\xE9", "\x80"};
    {
        std::ofstream out(script.toStdString(), std::ios::binary);
        out << "CREATE TABLE WHSCOM12.B (K INTEGER, V VARCHAR(9));\r\n";
        for (std::size_t i = 0; i < std::size(bytes); ++i)
            out << "INSERT INTO WHSCOM12.B VALUES (" << i << ", 'v" << bytes[i] << "');\r\n"
                << "execute script as\r\nsql.output(\"o" << bytes[i] << "\");\r\n/\r\n";
        out << "SELECT K, V FROM WHSCOM12.B ORDER BY K;\r\nEXIT\r\n";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BROADBASE", QString::fromStdString(server.folder().string()));
    QProcess idba;
    idba.setProcessEnvironment(environment);
    idba.start(IDBA_PATH, {"server=" + QString::fromStdString(broadbase::admin::computerName()), "user=ADMIN",
                           "file=" + script});
    idba.write(QByteArray::fromStdString(TestServer::password()) + "\n");
    idba.closeWriteChannel();
    ASSERT_TRUE(idba.waitForFinished(60000));
    // Only standard output is read here, so the '?' check below sees nothing the program wrote to
    // its error channel.
    const std::string printed = idba.readAllStandardOutput().toStdString();
    EXPECT_EQ(idba.exitCode(), 0) << printed;
    for (std::size_t i = 0; i < std::size(bytes); ++i) {
        // The byte is traced as a number so a failing case names it readably.
        SCOPED_TRACE(int(static_cast<unsigned char>(bytes[i][0])));
        EXPECT_NE(printed.find("\no" + bytes[i] + "\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("\n" + std::to_string(i) + " | v" + bytes[i] + "\n"), std::string::npos) << printed;
    }
    // Any byte replaced during a conversion would show up as a question mark; none may appear.
    EXPECT_EQ(printed.find('?'), std::string::npos) << printed;
}

TEST_F(Idba, TheProgramTakesThePasswordFromItsInputOrFromAPersonsPasswdArgument)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BROADBASE", QString::fromStdString(server.folder().string()));
    const QString password = QString::fromStdString(TestServer::password());
    const QString logon = "server=" + QString::fromStdString(broadbase::admin::computerName());
    // Without passwd, the first input line is the password and the rest is the script, so wrong or
    // empty input ends in "Logon denied" with status 1. With passwd given, the whole input is the
    // script. Being connected is judged both by the exit code and by the selected row.
    const struct {
        QStringList arguments;
        QByteArray input;
        bool connected;
    } cases[] = {
        // the script follows the password's line on standard input
        {{logon, "user=ADMIN"}, password.toUtf8() + "\nSELECT 1;\n", true},
        {{logon, "user=ADMIN"}, "wrong\nSELECT 1;\n", false},
        {{logon, "user=ADMIN"}, "", false},
        // given on the command line (unsafe, for a person trying the tool), standard input is the script
        {{logon, "user=ADMIN", "passwd=" + password}, "SELECT 1;\n", true},
    };
    for (const auto& c : cases) {
        QProcess idba;
        idba.setProcessEnvironment(environment);
        idba.setProcessChannelMode(QProcess::MergedChannels);
        idba.start(IDBA_PATH, c.arguments);
        idba.write(c.input);
        idba.closeWriteChannel();
        ASSERT_TRUE(idba.waitForFinished(60000));
        const std::string printed = idba.readAll().toStdString();
        EXPECT_EQ(idba.exitCode(), c.connected ? 0 : 1) << printed;
        EXPECT_EQ(printed.find("1 row(s) selected.") != std::string::npos, c.connected) << printed;
        EXPECT_EQ(printed.find("Logon denied") != std::string::npos, !c.connected) << printed;
    }
}

} // namespace
