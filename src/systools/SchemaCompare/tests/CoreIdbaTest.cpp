// The runners of idba, the export script and the scan of idba's output for error lines.
#include "Core.h"
#include "SchemaCompareSpecific.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"

#include "host/NativeNames.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using enginetest::fileBytes;
using enginetest::Installation;
using enginetest::ScopedVariable;
using enginetest::TempArea;
using host::testsupport::ScriptedMessageBoxes;

// FindIdbaError tries the markers in IdbaErrorMarkers order and returns the line of the first one
// found after a line break, up to that line's end, or an empty string with no match. In the third
// case the ODBC line wins though the driver line comes earlier; a marker at offset zero or behind
// spaces does not count, case must match, and the access marker needs its closing blank.
TEST(IdbaOutputScan, TheFirstMarkerInSearchOrderDecidesAndOnlyAtALineStart)
{
    const struct {
        const char* output;
        const char* error;
    } cases[] = {
        {"Broadbase\r\nConnected.\r\n1 row(s) selected.", ""},
        {"", ""},
        // a later marker in the list loses even where it comes first in the output
        {"x\r\n[Broadbase][ODBC Broadbase Driver][Broadbase Server]Denied\r\ny\r\nODBC error [08003] Not connected\r\nz",
         "ODBC error [08003] Not connected"},
        {"x\r\n[Broadbase][ODBC Broadbase Driver][Broadbase Server]Table or view T does not exist",
         "[Broadbase][ODBC Broadbase Driver][Broadbase Server]Table or view T does not exist"},
        {"x\r\nCould not access Broadbase Server elsewhere: away\r\n", "Could not access Broadbase Server elsewhere: away"},
        {"ODBC error [08003] at the very start", ""},
        {"x\r\n  ODBC error [08003] not at a line start", ""},
        {"x\r\nodbc error [08003] case matters", ""},
        {"x\r\nCould not access Broadbase Server\r\n", ""}, // the marker ends with a blank
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindIdbaError(QString::fromLatin1(c.output)), QString::fromLatin1(c.error)) << c.output;
    EXPECT_EQ(IdbaErrorMarkers().items(),
              (QStringList{"ODBC error [", "[Broadbase][ODBC ", "Could not access Broadbase Server "}));
}

// Single quotes inside the folder are doubled, so /tmp/it's/Schemas reaches the server as
// '/tmp/it''s/Schemas'; every line ends in CRLF and error handling is set to continue before the
// export call.
TEST(IdbaExportScript, CallsTheServersExportWithQuotedTextsAndFourteenFlags)
{
    EXPECT_EQ(ExportScript(QStringLiteral("WHSCOM12"), QStringLiteral("/tmp/it's/Schemas")),
              QStringLiteral("execute script as \r\n"
                             "sql.SetErrorHandlingState(CONTINUE);\r\n"
                             "SELECT * FROM GENERIC.EXPORT4INSTALLER('WHSCOM12', '/tmp/it''s/Schemas', "
                             "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);\r\n"
                             "/\r\n"));
}

// Each test gets a fresh temporary area and installation; task() names a file in TaskFolder, where
// a run leaves BBTask.sql and BBTaskResult.txt.
class IdbaRunner : public ::testing::Test {
protected:
    TempArea area;
    Installation installation;
    QString task(const QString& name) const { return TaskFolder() + QLatin1Char('/') + name; }
};

// IdbaPath looks for Bin/idba one level above the folder named by BROADBASE. The path is cleaned
// as text, so Gone and Gone/ beside the server folder reach the same Bin, while Gone/Deeper looks
// one level too deep; an empty or unset variable fails with a box and an empty path.
TEST_F(IdbaRunner, IdbaLiesInTheBinFolderBesideTheInstallation)
{
    installation.useRecorder();
    const QString installed = QDir::cleanPath(installation.serverFolder() + QStringLiteral("/.."));
    const QString idba = QDir::cleanPath(installation.idba());
    const struct {
        QString broadbase;
        QString found; // "" when idba is not found
    } cases[] = {
        {installation.serverFolder(), idba},
        // ".." is taken as text: the server folder need not exist for idba beside it to be found
        {installed + QStringLiteral("/Gone"), idba},
        {installed + QStringLiteral("/Gone/"), idba},
        {installed + QStringLiteral("/Gone/Deeper"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broadbase.toStdString());
        ScopedVariable broadbase("BROADBASE", c.broadbase.toLocal8Bit());
        // The state is reset each round so the one-error gate lets the next missing-idba box
        // through.
        setOperationState(StateIdle);
        ScriptedMessageBoxes boxes;
        if (c.found.isEmpty())
            boxes.expect(QStringLiteral("Can't find idba.exe"));
        EXPECT_EQ(IdbaPath(), c.found);
    }

    ScopedVariable unset("BROADBASE", std::nullopt);
    setOperationState(StateIdle);
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Can't find idba.exe"));
    EXPECT_EQ(IdbaPath(), QString());
}

// BROADBASE naming an installation of any bytes: idba is found beside it and runs.
TEST_F(IdbaRunner, IdbaIsFoundAndRunInAnInstallationOfAnyName)
{
    // For each kind of folder name the installation is made from raw bytes, with a shell script as
    // idba that echoes its first argument; chmod makes it runnable, and the run's output, naming
    // the task file, must land in BBTaskResult.txt.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        files.makeFolder(bytes + "/Server");
        files.makeFolder(bytes + "/Bin");
        files.write(bytes + "/Bin/idba", "#!/bin/sh\necho \"Broadbase Interactive SQL (idba) $1\"\n");
        ASSERT_EQ(::chmod(files.path(bytes + "/Bin/idba").constData(), 0755), 0);
        ScopedVariable broadbase("BROADBASE", files.path(bytes + "/Server"));
        setOperationState(StateIdle);
        ScriptedMessageBoxes boxes;  // no box is expected

        // Compared as native bytes, so a name that is not valid text must still come back
        // unchanged.
        EXPECT_EQ(host::encodeNativeName(IdbaPath()), files.path(bytes + "/Bin/idba"));
        QString script = QStringLiteral("startup server=host");
        EXPECT_TRUE(RunIdbaScript(script));
        EXPECT_EQ(fileBytes(task(QStringLiteral("BBTaskResult.txt"))),
                  "Broadbase Interactive SQL (idba) file=" + task(QStringLiteral("BBTask.sql")).toUtf8() + "\n");
    }
}

// The built idba is pointed at a server folder that does not exist and itself prints the access
// marker with the local server's name; StartServer shows that line in a box and fails.
TEST_F(IdbaRunner, AServerFolderThatIsGoneIsReportedByIdbaItself)
{
    const QString tool = enginetest::builtProgram(QStringLiteral("idba"));
    if (tool.isEmpty())
        GTEST_SKIP() << "the Broadbase stand-in is not built";
    installation.useTool(tool);
    const QString gone = QDir::cleanPath(installation.serverFolder() + QStringLiteral("/../Gone"));
    ScopedVariable broadbase("BROADBASE", gone.toLocal8Bit());
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("Could not access Broadbase Server ") + LocalServerName());
    EXPECT_FALSE(StartServer(LocalServerName()));
}

TEST_F(IdbaRunner, WithoutLogonTheScriptGetsItsExitAndItsFileAndSuccessNeedsNoMarker)
{
    installation.useRecorder();
    installation.reply("Broadbase Interactive SQL (idba)\nBroadbase Server host is running.\n");
    QString script = QStringLiteral("startup server=host");
    EXPECT_TRUE(RunIdbaScript(script));
    EXPECT_EQ(script, QStringLiteral("startup server=host\r\nEXIT\r\n"));
    EXPECT_EQ(installation.arguments(), QStringList{QStringLiteral("file=") + task(QStringLiteral("BBTask.sql"))});
    EXPECT_EQ(fileBytes(installation.file(QStringLiteral("script.sql"))), QByteArray("startup server=host\r\nEXIT\r\n\r\n"));
    EXPECT_EQ(fileBytes(task(QStringLiteral("BBTaskResult.txt"))),
              QByteArray("Broadbase Interactive SQL (idba)\nBroadbase Server host is running.\n"));

    installation.reply("");
    QString empty = QStringLiteral("startup server=host");
    EXPECT_TRUE(RunIdbaScript(empty)); // no marker, no error, even with nothing printed
}

// The first failure sets the error state, so the second StartServer, though it fails the same way,
// shows no box; the script carries the server name after startup server=.
TEST_F(IdbaRunner, AnErrorLineIsShownOnceAndFailsTheRun)
{
    installation.useRecorder();
    installation.reply("Broadbase Interactive SQL (idba)\nCould not access Broadbase Server far: away\n");
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Could not access Broadbase Server far: away"));
    EXPECT_FALSE(StartServer(QStringLiteral("far")));
    EXPECT_EQ(fileBytes(installation.file(QStringLiteral("script.sql"))), QByteArray("startup server=far\r\nEXIT\r\n\r\n"));
    EXPECT_FALSE(StartServer(QStringLiteral("far"))); // the gate keeps the second one quiet
    EXPECT_EQ(boxes.shown().size(), 1);
}

// The leftover result file holds a running message, yet with idba not found both runners fail and
// the one with a logon returns an empty string, so that earlier result is not read as this run's.
TEST_F(IdbaRunner, AMissingIdbaFailsEvenWhenAnEarlierRunLeftASuccessfulResult)
{
    enginetest::putFile(task(QStringLiteral("BBTaskResult.txt")), "Broadbase Server host is running.\n");
    ScopedVariable unset("BROADBASE", std::nullopt);
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Can't find idba.exe"));
    QString script = QStringLiteral("startup server=host");
    EXPECT_FALSE(RunIdbaScript(script));
    QString user = QStringLiteral("SELECT 1;");
    EXPECT_EQ(RunIdbaScriptAsUser(QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("p"), user), QString());
}

// Host and user with spaces reach idba as single arguments; the password, with quotes, shell signs
// and a line break, travels on standard input only. The printed output comes back without its last
// CRLF, and the script, which already ends in a slash line, gains a blank line and EXIT.
TEST_F(IdbaRunner, TheLogonReachesIdbaUnchangedAndNoFileKeepsThePassword)
{
    installation.useRecorder();
    installation.reply("Broadbase Interactive SQL (idba)\r\nConnected.\r\n\r\nSchema exported.\r\n");
    const QString password = QStringLiteral("a b \"quoted\" & 100% ^ $HOME `x` ;\nsecond line\n");
    QString script = ExportScript(QStringLiteral("WHSCOM12"), SchemasFolder());
    const QString printed =
        RunIdbaScriptAsUser(QStringLiteral("my host"), QStringLiteral("AD MIN"), password, script);
    EXPECT_EQ(printed, QStringLiteral("Broadbase Interactive SQL (idba)\r\nConnected.\r\n\r\nSchema exported."));
    // The password goes on idba's standard input (idba drops the one closing line feed), never
    // into its arguments, which every user of the computer can read.
    EXPECT_EQ(installation.arguments(),
              (QStringList{"server=my host", "user=AD MIN", "echo=on", "file=" + task(QStringLiteral("BBTask.sql"))}));
    EXPECT_EQ(installation.input(), password.toUtf8() + '\n');
    EXPECT_TRUE(script.endsWith(QStringLiteral("/\r\n\r\nEXIT\r\n")));
    // No batch file is written and no file left in the task folder holds the password.
    QDir work(TaskFolder());
    EXPECT_FALSE(work.exists(QStringLiteral("BbTask.bat")));
    for (const QString& name : work.entryList(QDir::Files))
        EXPECT_FALSE(fileBytes(work.filePath(name)).contains(password.toLatin1())) << name.toStdString();
}

// With a logon, an error marker in the output makes the runner return an empty string and show
// that line.
TEST_F(IdbaRunner, WithLogonAnErrorLineGivesNothingAndIsShown)
{
    installation.useRecorder();
    installation.reply("idba\n[Broadbase][ODBC Broadbase Driver][Broadbase Server]Logon denied: invalid user name or password\n");
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("[Broadbase][ODBC Broadbase Driver][Broadbase Server]Logon denied: invalid user name or password"));
    QString script = QStringLiteral("SELECT 1;");
    EXPECT_EQ(RunIdbaScriptAsUser(QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("p"), script), QString());
}

// Needs the built server: a real startup and export must leave an export folder for WHSCOM12 and
// print no password; a wrong password then gives an empty result and a Logon denied box.
TEST_F(IdbaRunner, TheRealToolStartsAndExportsThroughTheRunners)
{
    if (!enginetest::Server::available())
        GTEST_SKIP() << "the Broadbase stand-in is not built";
    enginetest::Server server({QStringLiteral("GENERIC"), QStringLiteral("WHSCOM12")},
                              "CREATE TABLE WHSCOM12.T (ID INTEGER NOT NULL PRIMARY KEY);\n");
    EXPECT_TRUE(StartServer(LocalServerName()));

    QString script = ExportScript(QStringLiteral("WHSCOM12"), SchemasFolder());
    const QString printed = RunIdbaScriptAsUser(LocalServerName(), server.user(), server.password(), script);
    EXPECT_TRUE(printed.contains(QStringLiteral("Schema WHSCOM12 exported"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(server.password()));
    EXPECT_TRUE(IsExportFolder(SchemasFolder(QStringLiteral("WHSCOM12"))));

    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("Logon denied"));
    QString again = ExportScript(QStringLiteral("WHSCOM12"), SchemasFolder());
    EXPECT_EQ(RunIdbaScriptAsUser(LocalServerName(), server.user(), QStringLiteral("wrong"), again), QString());
}

} // namespace
