#include "cubedefwriter/CubeDefWriterMain.h"

#include "cubedefwriter/CommandLine.h"
#include "cubedefwriter/TQDExportWizard.h"

#include "host/MessageBox.h"
#include "host/ProgramStart.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QStringList>

namespace tqd {

int CubeDefWriterMain(int argc, char** argv)
{
    host::ProgramStart start(QStringLiteral("CubeDefWriter"), argc, argv);
    const std::optional<QString> commandLine = start.commandLine(JoinArguments);
    if (!commandLine)
        return host::ProgramStart::failureStatus;
    // An unattended run needs no display; the window is drawn offscreen unless the caller chose
    // a platform.
    const bool unattended = ArmsUnattendedRun(*commandLine);
    const auto application = start.startApplication(
        unattended, QStringLiteral("CubeDefWriter -machine <server> -databasename <database> -file <document>"));
    if (!application)
        return host::ProgramStart::failureStatus;
    QApplication::setApplicationName(QStringLiteral("CubeDefWriter"));
    host::setProgramTitle(QStringLiteral("CubeDefWriter"));
    // Nobody answers message boxes in an unattended run: they go to standard error.
    if (!unattended)
        host::installWindowMessageBoxes();

    TQDExportWizard wizard(*commandLine);
    wizard.load();
    if (wizard.isUnloaded())
        return wizard.exitStatus();
    wizard.show();
    application->exec();
    return wizard.exitStatus();
}

} // namespace tqd
