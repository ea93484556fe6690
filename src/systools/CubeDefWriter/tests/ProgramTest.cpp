// The program itself, run unattended the way a scheduler would: no display, no window system.
#include "TestSupport.h"

#include "ProgramRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tqdtest;

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

ProgramRun runProgram(const QStringList& arguments)
{
    const host::testsupport::ProgramRun run =
        host::testsupport::runWithoutDisplay(QStringLiteral(CUBEDEFWRITER_PROGRAM), arguments);
    return {run.normalExit ? run.exitStatus : -1, run.standardError};
}

} // namespace

TEST(Program, AnUnattendedRunWritesTheDocumentWithoutADisplay)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    const QString expected = QDir(folder.path()).filePath(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(openDatabase(QStringLiteral("OLAPSRV"), QStringLiteral("Trade & Café")), request, expected));

    const struct {
        QString name;
        QStringList more;
    } cases[] = {
        {QStringLiteral("my doc.tqd"), {}},
        // Qt's own options are the program's, and ignored: they stand beyond the sixth token.
        {QStringLiteral("doc=1 \u00e9.tqd"), {QStringLiteral("-platform"), QStringLiteral("xcb")}},
    };
    for (const auto& c : cases) {
        const QString path = QDir(folder.path()).filePath(c.name);
        const ProgramRun run = runProgram(QStringList{QStringLiteral("-machine"), QStringLiteral("OLAPSRV"),
                                                      QStringLiteral("-databasename"), QStringLiteral("Trade & Café"),
                                                      QStringLiteral("-file"), path}
                                          + c.more);
        EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
        EXPECT_EQ(readFile(path), readFile(expected)) << qPrintable(c.name);
    }
}

TEST(Program, AFailedUnattendedRunSaysWhyAndEndsWithAFailureStatus)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                QStringLiteral("Nope"), QStringLiteral("-file"), QStringLiteral("x.tqd")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Database not found"))) << qPrintable(run.errors);
}

TEST(Program, AnArgumentTheCommandLineCannotCarryIsRefusedAndNothingIsWritten)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("my \"doc\".tqd"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                       QStringLiteral("Trade"), QStringLiteral("-file"), path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors, QStringLiteral("CubeDefWriter: The command line cannot carry the argument '") + path
                              + QStringLiteral("': it holds a double quote.\n"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST(Program, WithoutADisplayTheWizardSaysHowToRunUnattendedAndEnds)
{
    host::testsupport::expectItNeedsADisplay(
        QStringLiteral(CUBEDEFWRITER_PROGRAM),
        {{}, {QStringLiteral("-machine")}, {QStringLiteral("-style"), QStringLiteral("fusion")}},
        QStringLiteral("CubeDefWriter: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY); to run "
                       "it unattended: CubeDefWriter -machine <server> -databasename <database> -file <document>\n"));
}
