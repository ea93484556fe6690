// The program itself, run unattended the way a scheduler would: no display, no window system.
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CUBEDEFWRITER_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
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
