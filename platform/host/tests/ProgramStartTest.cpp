// How a program starts: Qt never sees the user's arguments, a window run without a display says so
// in one line and ends with status 1, and an argument the command line cannot carry is refused.
#include "ProgramRun.h"

#include <gtest/gtest.h>

using host::testsupport::runWithoutDisplay;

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
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        const host::testsupport::ProgramRun run = runWithoutDisplay(QStringLiteral(PROGRAM_START_PROBE), c.arguments, environment);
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
