#include "cubedefwriter/CubeDefWriterMain.h"

#include "cubedefwriter/CommandLine.h"
#include "cubedefwriter/TQDExportWizard.h"

#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QStringList>

namespace tqd {

int CubeDefWriterMain(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString commandLine = JoinArguments(arguments);
    const bool unattended = ArmsUnattendedRun(commandLine);
    // An unattended run needs no display; the window is drawn offscreen unless the caller chose
    // a platform.
    if (unattended && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CubeDefWriter"));
    host::setProgramTitle(QStringLiteral("CubeDefWriter"));
    // Nobody answers message boxes in an unattended run: they go to standard error.
    if (!unattended)
        host::installWindowMessageBoxes();

    TQDExportWizard wizard(commandLine);
    wizard.load();
    if (wizard.isUnloaded())
        return wizard.exitStatus();
    wizard.show();
    application.exec();
    return wizard.exitStatus();
}

} // namespace tqd
