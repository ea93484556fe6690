// How a program starts: Qt never sees the user's arguments, a window run without a display says so
// in one line and ends with status 1, and an argument the command line cannot carry is refused.
#include "BytesFolder.h"
#include "NameKinds.h"
#include "ProgramRun.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using host::testsupport::runWithoutDisplay;

// Each case runs the probe with no display and some added environment, then checks its exit status
// and its exact output. A window run that cannot get a display ends with status 1, writes nothing
// to standard output and prints one line naming the cause plus the hint for an unattended run.
// Qt's own options such as `-platform` stay in the program's command line and never reach Qt: the
// trailing 1 counts only the program name. A platform the caller sets in QT_QPA_PLATFORM wins over
// a `-platform` argument, as "minimal" shows.
TEST(ProgramStartTest, WindowsNeedADisplayAndUnattendedRunsDoNot)
{
    const QString hint = QStringLiteral("; to run it unattended: Probe unattended\n");
    const struct {
        const char* what;
        QStringList arguments;
        QList<std::pair<const char*, const char*>> environment;
        int exitStatus;
        QString output;
        QString errors;
    } cases[] = {
        {"no display", {"window"}, {}, 1, "", "Probe: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY)" + hint},
        {"a display that is not there", {"window"}, {{"DISPLAY", ":65531"}}, 1, "",
         "Probe: needs a display for its window, and none could be opened" + hint},
        {"a window system that is not there", {"window"}, {{"QT_QPA_PLATFORM", "nonesuch"}}, 1, "",
         "Probe: needs a display for its window, and none could be opened" + hint},
        {"Qt's own options stay the program's", {"unattended", "-platform", "xcb", "-style", "x", "-display", ":1"}, {}, 0,
         "offscreen|unattended -platform xcb -style x -display :1|1\n", {}},
        {"a window system the caller chose", {"window", "-platform", "xcb"}, {{"QT_QPA_PLATFORM", "minimal"}}, 0,
         "minimal|window -platform xcb|1\n", {}},
        {"a stray double quote", {"window", "a\"b"}, {}, 1, "",
         "Probe: The command line cannot carry the argument 'a\"b': it holds a double quote.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment;
        // The names and values are plain ASCII, so reading them as Latin-1 keeps them exact.
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        const host::testsupport::ProgramRun run = runWithoutDisplay(QStringLiteral(PROGRAM_START_PROBE), c.arguments, environment);
        // A normal exit rules out a crash; the status itself is compared next.
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.standardOutput.toStdString(), c.output.toStdString());
        // A run that starts may pass on Qt's own warnings about the machine; one that cannot says
        // one line only.
        if (c.exitStatus != 0)
            EXPECT_EQ(run.standardError.toStdString(), c.errors.toStdString());
        else
            EXPECT_FALSE(run.standardError.contains(QStringLiteral("Probe:"))) << run.standardError.toStdString();
    }
}

// Checks that a started run prints exactly its own messages plus real Qt warnings, here the one
// about a runtime folder others can read.
TEST(ProgramStartTest, AStartedRunPrintsOnlyItsOwnMessagesAndQtsRealWarnings)
{
    QTemporaryDir temporary;
    const QString runtime = QDir(temporary.path()).filePath(QStringLiteral("runtime"));
    const QString open = QDir(temporary.path()).filePath(QStringLiteral("open"));
    QDir().mkpath(runtime);
    // Permissions are set after the folder is made, so the mode is exactly 0700 whatever the
    // umask.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(open);
    // Owner rwx plus other r-x, i.e. 0705, the mode the expected Qt warning quotes.
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString tmp = QStringLiteral("TMPDIR");
    const QString xdg = QStringLiteral("XDG_RUNTIME_DIR");
    const struct {
        const char* what;
        QStringList arguments;
        QList<std::pair<QString, QString>> environment;
        // Names removed from the child's environment, as opposed to set empty.
        QStringList unset;
        QString output;
        QString errors;
    } cases[] = {
        {"a window offscreen, as a scheduler runs it without a runtime folder", {"unattended", "show"},
         {{tmp, temporary.path()}}, {xdg}, "offscreen|unattended show|1\n", ""},
        {"a window offscreen with its runtime folder", {"unattended", "show"}, {{xdg, runtime}}, {},
         "offscreen|unattended show|1\n", ""},
        {"a window on the minimal platform", {"window", "show"}, {{QStringLiteral("QT_QPA_PLATFORM"), "minimal"}, {xdg, runtime}},
         {}, "minimal|window show|1\n", ""},
        {"the program's own warning", {"unattended", "warn"}, {{xdg, runtime}}, {}, "offscreen|unattended warn|1\n",
         "The probe's own warning\n"},
        {"a runtime folder others may read", {"unattended", "show"}, {{xdg, open}}, {}, "offscreen|unattended show|1\n",
         "QStandardPaths: wrong permissions on runtime directory " + open + ", 0705 instead of 0700\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment)
            environment.insert(name, value);
        const host::testsupport::ProgramRun run =
            runWithoutDisplay(QStringLiteral(PROGRAM_START_PROBE), c.arguments, environment, c.unset);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput.toStdString(), c.output.toStdString());
        // Compared exactly: any extra line on standard error, even a harmless Qt message, fails
        // the case.
        EXPECT_EQ(run.standardError.toStdString(), c.errors.toStdString());
    }
    // Without a runtime folder, the one Qt would choose is made, for this user alone.
    const QFileInfoList made = QDir(temporary.path()).entryInfoList({QStringLiteral("runtime-*")}, QDir::Dirs);
    ASSERT_EQ(made.size(), 1);
    // No group or other permission bit may be set on the made folder.
    EXPECT_EQ(made.first().permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
}

// Run as a scheduler runs it, with a temporary folder named by any bytes, a program still prints
// only its own messages: Qt is never named a runtime folder it cannot reach.
TEST(ProgramStartTest, ATemporaryFolderOfAnyNameBringsNoWarnings)
{
    host::testsupport::BytesFolder files;
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        QProcessEnvironment environment;
        // The folder name is decoded from its bytes, so a name that is not UTF-8 still reaches the
        // child as the same bytes.
        environment.insert(QStringLiteral("TMPDIR"), host::decodeNativeName(files.makeFolder(bytes)));
        // Set to an empty value rather than removed.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
        const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
            QStringLiteral(PROGRAM_START_PROBE), {"unattended", "show"}, environment);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardOutput.toStdString(), "offscreen|unattended show|1\n");
        // Any warning at all, for example about a runtime folder Qt could not reach, fails the
        // case.
        EXPECT_EQ(run.standardError.toStdString(), "");
    }
}
