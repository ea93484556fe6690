#include "frmMain.h"

#include "host/MessageBox.h"
#include "host/ProgramStart.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>

// The comparison program: no command line; it ends when its main window closes, or at once when
// the start-up check fails.
int main(int argc, char** argv)
{
    host::ProgramStart start(QStringLiteral("SchemaCompare"), argc, argv);
    const auto app = start.startApplication(false);
    if (!app)
        return host::ProgramStart::failureStatus;
    QApplication::setApplicationName(QStringLiteral("SchemaCompare"));
    host::installWindowMessageBoxes();
    host::setProgramTitle(QStringLiteral("QuorVYX Difference Detector"));
    // The main window decides when the program ends: hidden behind a wizard it is still open.
    QApplication::setQuitOnLastWindowClosed(false);

    frmMain window;
    if (!window.loaded())
        return 1;
    QObject::connect(&window, &frmMain::unloaded, app.get(), &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
