// Child processes started hidden: their handles, their output file, and the wait that keeps window
// events running.
#include "ExecTask.h"

#include "EngineTestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

using enginetest::fileBytes;
using enginetest::TempArea;

TEST(ExecTask, AProgramThatCannotStartHasNoHandleAndCountsAsEnded)
{
    EXPECT_EQ(StartHidden(QStringLiteral("/no/such/program"), {}), 0);
    EXPECT_EQ(StartHidden(QString(), {}), 0);
    ProcessHandle none = 0;
    EXPECT_FALSE(IsRunning(none));
    const HiddenRunResult run = RunHidden(QStringLiteral("/no/such/program"), {});
    EXPECT_FALSE(run.started);
}

TEST(ExecTask, TheHandleIsClearedOnceTheProcessHasEndedAndItsExitCodeKept)
{
    ProcessHandle handle = StartHidden(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_NE(handle, 0);
    int exitCode = -1;
    while (IsRunning(handle, &exitCode))
        QCoreApplication::processEvents();
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(exitCode, 3);
}

TEST(ExecTask, RunHiddenWritesTheOutputFileTakesArgumentsWholeAndLetsEventsRun)
{
    TempArea area;
    const QString output = area.file(QStringLiteral("out.txt"));
    bool timerFired = false;
    QTimer::singleShot(50, [&] { timerFired = true; });
    const HiddenRunResult run =
        RunHidden(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("sleep 0.4; printf '[%s]' \"$1\"; echo err >&2; exit 1"),
                   QStringLiteral("sh"), QStringLiteral("a b \"c\" & %d $HOME")},
                  output, area.path());
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(timerFired);
    EXPECT_EQ(fileBytes(output), QByteArray("[a b \"c\" & %d $HOME]err\n"));
}

} // namespace
