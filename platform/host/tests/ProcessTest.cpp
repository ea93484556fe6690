#include "BytesFolder.h"
#include "NameKinds.h"

#include "host/Environment.h"
#include "host/NativeNames.h"
#include "host/Process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

TEST(ProcessTest, StartingAMissingProgramFails)
{
    const host::StartResult result = host::startProgram("/nonexistent/folder/Program");
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(ProcessTest, RunAndWaitKeepsOutputAndExitCode)
{
    QTemporaryDir dir;
    const QString output = dir.filePath("out.txt");
    // The argument with a blank and a quote reaches the program as one argument, untouched.
    const host::RunResult result =
        host::runAndWait("/bin/sh", {"-c", "printf '%s' \"$0\"; exit 3", "one 'two'"}, output);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "one 'two'");

    EXPECT_FALSE(host::runAndWait("/nonexistent/Program", {}).started);
}

// A program in a folder of any name is started, with arguments of any bytes, writing to a file and
// working in a folder of any name: each reaches the program as the bytes given.
TEST(ProcessTest, NamesAndArgumentsReachTheProgramAsTheirBytes)
{
    using host::decodeNativeName;
    host::testsupport::BytesFolder files;
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        const QByteArray folder = files.makeFolder(bytes);
        // Prints its arguments, one a line, and the folder it works in; then writes the same to a
        // file of the folder, as a program started and left to itself can only tell so.
        const QByteArray program = bytes + "/" + host::testsupport::fittedName(bytes, ".sh");
        files.write(program, "#!/bin/sh\n"
                             "for argument; do printf '%s\\n' \"$argument\"; done > told.part\n"
                             "pwd -P >> told.part\n"
                             "cat told.part\n"
                             "mv told.part told\n");
        ASSERT_EQ(::chmod(files.path(program).constData(), 0755), 0);
        const QByteArray expected = bytes + "\ncaf\xE9\n" + folder + "\n";

        const QString output = decodeNativeName(folder + "/" + host::testsupport::fittedName(bytes, ".out"));
        const host::RunResult run = host::runAndWait(decodeNativeName(files.path(program)),
                                                     {decodeNativeName(bytes), decodeNativeName("caf\xE9")}, output,
                                                     decodeNativeName(folder));
        EXPECT_TRUE(run.succeeded()) << run.error.toStdString();
        EXPECT_EQ(files.read(bytes + "/" + host::testsupport::fittedName(bytes, ".out")).toHex(' ').toStdString(),
                  expected.toHex(' ').toStdString());

        ASSERT_EQ(::unlink(files.path(bytes + "/told").constData()), 0);
        const host::StartResult started = host::startProgram(
            decodeNativeName(files.path(program)), {decodeNativeName(bytes), decodeNativeName("caf\xE9")},
            decodeNativeName(folder));
        ASSERT_TRUE(started.started) << started.error.toStdString();
        // Left to itself, the program is waited for by the file it leaves when it is done.
        for (int look = 0; look < 600 && !files.exists(bytes + "/told"); ++look)
            ::usleep(50 * 1000);
        EXPECT_EQ(files.read(bytes + "/told").toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
}

TEST(ProcessTest, AProgramThatCannotRunOrEndsBadlyIsToldApart)
{
    QTemporaryDir dir;
    const host::RunResult missing = host::runAndWait("/nonexistent/Program", {}, dir.filePath("out.txt"));
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.error.toStdString(), "Cannot start /nonexistent/Program: No such file or directory");

    const host::RunResult noOutput = host::runAndWait("/bin/true", {}, dir.filePath("missing/out.txt"));
    EXPECT_FALSE(noOutput.started);
    EXPECT_NE(noOutput.error.indexOf("missing/out.txt: No such file or directory"), -1) << noOutput.error.toStdString();

    // Found along PATH, as a name without a slash is; ended by a signal.
    const host::RunResult killed = host::runAndWait("sh", {"-c", "kill -TERM $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_TRUE(killed.crashed);
    EXPECT_FALSE(killed.succeeded());
}

// A variable that names a folder is read by its bytes.
TEST(EnvironmentTest, ANameInTheEnvironmentKeepsItsBytes)
{
    const QByteArray saved = qgetenv("TEMP");
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        qputenv("TEMP", "/srv/" + bytes);
        EXPECT_EQ(host::encodeNativeName(host::tempFolder()).toHex(' ').toStdString(), ("/srv/" + bytes).toHex(' ').toStdString());
        EXPECT_EQ(host::encodeNativeName(host::environmentName("TEMP")), "/srv/" + bytes);
    }
    if (saved.isNull())
        qunsetenv("TEMP");
    else
        qputenv("TEMP", saved);
}

TEST(EnvironmentTest, TempFolderOrder)
{
    const QByteArray saved[] = {qgetenv("TEMP"), qgetenv("TMP"), qgetenv("TMPDIR")};
    qputenv("TEMP", "/t/temp");
    qputenv("TMP", "/t/tmp");
    qputenv("TMPDIR", "/t/tmpdir");
    EXPECT_EQ(host::tempFolder(), "/t/temp");
    qunsetenv("TEMP");
    EXPECT_EQ(host::tempFolder(), "/t/tmp");
    qunsetenv("TMP");
    EXPECT_EQ(host::tempFolder(), "/t/tmpdir");
    qunsetenv("TMPDIR");
    EXPECT_EQ(host::tempFolder(), "/tmp");
    const char* names[] = {"TEMP", "TMP", "TMPDIR"};
    for (int i = 0; i < 3; ++i) {
        if (!saved[i].isEmpty())
            qputenv(names[i], saved[i]);
    }
}

TEST(EnvironmentTest, TwipsAndPixels)
{
    EXPECT_EQ(host::twipsToPixels(7800), 520);
    EXPECT_EQ(host::twipsToPixels(4755), 317);
    EXPECT_EQ(host::twipsToPixels(7), 0);
    EXPECT_EQ(host::twipsToPixels(8), 1);
    EXPECT_EQ(host::pixelsToTwips(520), 7800);
}
