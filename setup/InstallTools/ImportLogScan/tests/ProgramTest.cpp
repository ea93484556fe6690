// The viewer as a user starts it: its arguments reach the scan as they were given, an argument the
// command line cannot carry is refused, and without a display it says so and ends.
#include "TestFiles.h"

#include "ProgramRun.h"
#include "BytesFolder.h"

#include <gtest/gtest.h>

using importlogscan::testing::TestFiles;

namespace {

// On the offscreen platform the viewer ends once the log is scanned: 0 when it was read whole.
host::testsupport::ProgramRun runOffscreen(const QStringList& arguments)
{
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return host::testsupport::runWithoutDisplay(QStringLiteral(IMPORTLOGSCAN_PROGRAM), arguments, offscreen);
}

} // namespace

TEST(Program, TheLogNamedIsTheLogScannedWhateverItsNameHolds)
{
    TestFiles files;
    const QString equals = files.write(QStringLiteral("logs/x=y.log"), "SQLException here\r\n");
    const QString more = files.write(QStringLiteral("logs/x=y \u00e9.log"), "SQLException here\r\n");
    // What the quote's removal would name.
    files.write(QStringLiteral("logs/ab.log"), "");
    const struct {
        QStringList arguments;
        int exitStatus;
        QString errors;
    } cases[] = {
        {{"/SearchFile", equals}, 0, {}},
        {{"-SearchFile=" + more}, 0, {}},
        {{"/SearchFile", files.path(QStringLiteral("logs/a\"b.log"))},
         1,
         "ImportLogScan: The command line cannot carry the argument '" + files.path(QStringLiteral("logs/a\"b.log"))
             + "': it holds a double quote.\n"},
        {{"/SearchFile", ""}, 1, "ImportLogScan: The command line cannot carry an empty argument (the one after '/SearchFile').\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const host::testsupport::ProgramRun run = runOffscreen(c.arguments);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.standardError.toStdString();
        if (c.errors.isEmpty()) // Qt may warn about the machine; the program itself says nothing
            EXPECT_FALSE(run.standardError.contains(QStringLiteral("ImportLogScan:"))
                         || run.standardError.contains(QStringLiteral("QuorVYX Modeler output")))
                << run.standardError.toStdString();
        else
            EXPECT_EQ(run.standardError.toStdString(), c.errors.toStdString());
    }
}

TEST(Program, WithoutADisplayItSaysSoAndEnds)
{
    TestFiles files;
    const QString log = files.write(QStringLiteral("import.log"), "line\r\n");
    host::testsupport::expectItNeedsADisplay(
        QStringLiteral(IMPORTLOGSCAN_PROGRAM), {{QStringLiteral("/SearchFile"), log}},
        QStringLiteral("ImportLogScan: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY)\n"));
}

// A log and an error texts file named by bytes that are not UTF-8 (a Latin-1 name on a UTF-8 system)
// are the files read.
TEST(Program, FilesNamedByBytesThatAreNotUtf8AreTheFilesRead)
{
    host::testsupport::BytesFolder files;
    files.write("caf\xE9.log", "line\r\nSQLException here\r\n");
    files.write("erreurs \xE9.txt", "here\r\n");
    const struct {
        QList<QByteArray> arguments;
        int exitStatus;
    } cases[] = {
        {{"/SearchFile", files.path("caf\xE9.log")}, 0},
        {{"-SearchFile=" + files.path("caf\xE9.log"), "/ErrorsFile", files.path("erreurs \xE9.txt")}, 0},
        {{"/SearchFile", files.path("absent \xE9.log")}, 1},
    };
    QProcessEnvironment offscreen;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const host::testsupport::ProgramRun run =
            host::testsupport::runWithArgumentBytes(QStringLiteral(IMPORTLOGSCAN_PROGRAM), c.arguments, offscreen);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.standardError.toStdString();
        EXPECT_EQ(run.standardError.contains(QStringLiteral("could not be read: No such file or directory")),
                  c.exitStatus != 0)
            << run.standardError.toStdString();
    }
    EXPECT_EQ(files.names(), (QList<QByteArray>{"caf\xE9.log", "erreurs \xE9.txt"}));
}
