// The program itself, run unattended the way a scheduler would: no display, no window system.
#include "TestSupport.h"

#include "ProgramRun.h"

#include <QDir>
#include <QFileInfo>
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
    const QString path = QDir(folder.path()).filePath(QStringLiteral("my doc.tqd"));
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                QStringLiteral("Trade & Café"), QStringLiteral("-file"), path});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);

    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    const QString expected = QDir(folder.path()).filePath(QStringLiteral("expected.tqd"));
    ASSERT_TRUE(runExport(openDatabase(QStringLiteral("OLAPSRV"), QStringLiteral("Trade & Café")), request, expected));
    EXPECT_EQ(readFile(path), readFile(expected));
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

TEST(Program, QtsOwnOptionsAreTheProgramsAndIgnoredWithTheirValues)
{
    OlapRepository repository;
    repository.installTrade(QStringLiteral("OLAPSRV"));
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("doc=1 \u00e9.tqd"));
    // Beyond the sixth token, so the program's own splitter ignores them too.
    const ProgramRun run = runProgram({QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-databasename"),
                                       QStringLiteral("Trade & Caf\u00e9"), QStringLiteral("-file"), path,
                                       QStringLiteral("-platform"), QStringLiteral("xcb")});
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    EXPECT_TRUE(QFileInfo(path).size() > 0);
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
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("-machine")},
                                         QStringList{QStringLiteral("-style"), QStringLiteral("fusion")}}) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << qPrintable(arguments.join(' '));
        EXPECT_EQ(run.errors, QStringLiteral("CubeDefWriter: needs a display for its window, and none is set (DISPLAY, "
                                             "WAYLAND_DISPLAY); to run it unattended: CubeDefWriter -machine <server> "
                                             "-databasename <database> -file <document>\n"));
    }
}
