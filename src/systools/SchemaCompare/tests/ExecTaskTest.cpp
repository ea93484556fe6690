// Child processes started hidden: their handles, their output file, and the wait that keeps window
// events running.
#include "ExecTask.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"
#include "NameKinds.h"

#include "host/NativeNames.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// idba and diff may lie in a folder of any name and be handed names of any bytes: the program's
// path, its arguments, its output file and its working folder reach it as the bytes given, its
// standard input holds the text handed to it and nothing else, and its output and errors both go
// to the output file.
TEST(ExecTask, NamesReachTheProgramAsTheirBytesAndItsInputAndOutputAreKept)
{
    using host::decodeNativeName;
    using host::testsupport::fittedName;
    host::testsupport::BytesFolder files;
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        const QByteArray folder = files.makeFolder(bytes);
        const QByteArray program = bytes + "/" + fittedName(bytes, ".sh");
        files.write(program, "#!/bin/sh\n"
                             "for argument; do printf '%s\\n' \"$argument\"; done\n"
                             "pwd -P\n"
                             "cat\n"
                             "echo err >&2\n"
                             "exit 4\n");
        ASSERT_EQ(::chmod(files.path(program).constData(), 0755), 0);
        const QByteArray output = bytes + "/" + fittedName(bytes, ".out");
        const QStringList arguments{decodeNativeName(bytes), decodeNativeName("file=caf\xE9.sql")};
        const QByteArray expected = bytes + "\nfile=caf\xE9.sql\n" + folder + "\nse\xE9" "cret\nerr\n";

        const HiddenRunResult run = RunHidden(decodeNativeName(files.path(program)), arguments,
                                              decodeNativeName(files.path(output)), decodeNativeName(folder),
                                              QByteArray("se\xE9" "cret\n"));
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(files.read(output).toHex(' ').toStdString(), expected.toHex(' ').toStdString());

        ASSERT_EQ(::unlink(files.path(output).constData()), 0);
        ProcessHandle handle = StartHidden(decodeNativeName(files.path(program)), arguments,
                                           decodeNativeName(files.path(output)), decodeNativeName(folder),
                                           QByteArray("se\xE9" "cret\n"));
        ASSERT_NE(handle, 0);
        int exitCode = -1;
        while (IsRunning(handle, &exitCode))
            QCoreApplication::processEvents();
        EXPECT_EQ(exitCode, 4);
        EXPECT_EQ(files.read(output).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}

} // namespace
