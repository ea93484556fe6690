#include "importlogscan/CommandLineArgs.h"
#include "importlogscan/SearchError.h"

#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>

using namespace importlogscan;

int main(int argc, char** argv)
{
    // The command line as given, before the window system takes the options it knows.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Without a display there is nobody to show the window to: run on the offscreen platform, with
    // messages on standard error, and end once the log is scanned.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    host::setProgramTitle(messageTitle());
    host::installWindowMessageBoxes();

    Globals globals;
    SearchRun run = StartSearch(joinArguments(arguments), globals);
    if (!run.window)
        return run.exitStatus;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return run.exitStatus;
    const int status = app.exec();
    return run.exitStatus != 0 ? run.exitStatus : status;
}
