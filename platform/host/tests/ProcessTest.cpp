#include "host/Environment.h"
#include "host/Process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
