/*
 * Joins the program's arguments into one command line, starts the application and its message
 * boxes, and runs StartSearch with a fresh Globals. When the search opens no window, the program
 * ends with the search's status. On the offscreen and minimal platforms it also ends there;
 * otherwise it runs the event loop, and a nonzero status from the search wins over the loop's own.
 */
#include "importlogscan/CommandLineArgs.h"
#include "importlogscan/SearchError.h"

#include "host/MessageBox.h"
#include "host/ProgramStart.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>

using namespace importlogscan;

int main(int argc, char** argv)
{
    host::ProgramStart start(QStringLiteral("ImportLogScan"), argc, argv);
    // An empty optional means no command line could be built, and the program ends with the
    // failure status.
    const std::optional<QString> commandLine = start.commandLine(joinArguments);
    if (!commandLine)
        return host::ProgramStart::failureStatus;
    const auto app = start.startApplication(false);
    if (!app)
        return host::ProgramStart::failureStatus;
    host::setProgramTitle(messageTitle());
    host::installWindowMessageBoxes();

    Globals globals;
    SearchRun run = StartSearch(*commandLine, globals);
    if (!run.window)
        return run.exitStatus;
    // On a platform without a screen (chosen with QT_QPA_PLATFORM) nobody can close the window:
    // the program ends once the log is scanned.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return run.exitStatus;
    const int status = app->exec();
    // A failure the search recorded outranks whatever status the event loop returns.
    return run.exitStatus != 0 ? run.exitStatus : status;
}
