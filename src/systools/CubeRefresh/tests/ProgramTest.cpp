#include "OlapFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace cuberefresh::test;

namespace {

struct Outcome {
    int exitCode = -1;
    QString standardError;
};

// Runs the program as a scheduler would: no display, no window system chosen.
Outcome runProgram(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CUBEREFRESH_PROGRAM), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardError())};
}

} // namespace

TEST(Program, RunsUnattendedWithoutADisplayAndTellsTheOutcomeByItsStatus)
{
    TemporaryRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("1-retail.json"), retailDocument());
    repository.write(QStringLiteral("srv"), QStringLiteral("2-shop.json"), shopDocument());
    const QString log = repository.file(QStringLiteral("unattended log.txt"));

    const Outcome done = runProgram({"-machine", "srv", "-database", "Retail", "-logfile", log, "-allcubes"});
    EXPECT_EQ(done.exitCode, 0) << qPrintable(done.standardError);
    QStringList lines = logLines(repository.readFile(QStringLiteral("unattended log.txt")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Processing cubes and dimensions finished")));
    EXPECT_EQ(cubeState(QStringLiteral("srv"), QStringLiteral("Retail"), QStringLiteral("Both")), 1);

    const Outcome failed = runProgram({"-machine", "srv", "-database", "Shop", "-logfile", log, "-cube", "Stock"});
    EXPECT_EQ(failed.exitCode, 2);

    const Outcome refused = runProgram({"-machine", "srv", "-database", "Nope", "-logfile", log});
    EXPECT_EQ(refused.exitCode, 1);
    lines = logLines(repository.readFile(QStringLiteral("unattended log.txt")));
    EXPECT_EQ(lines.last(), QStringLiteral("Database Nope does not exist !"));

    // With no log named, the reason goes to standard error.
    const Outcome unnamed = runProgram({"-machine", "srv", "-database", "Retail", "-allcubes"});
    EXPECT_EQ(unnamed.exitCode, 1);
    EXPECT_TRUE(unnamed.standardError.contains(QStringLiteral(
        "CubeRefresh: Please specify outputfile name for log information, option  '-logfile <logfile>'")))
        << qPrintable(unnamed.standardError);
}
