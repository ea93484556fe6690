#include "CommandLine.h"
#include "CubeRefreshForm.h"
#include "Messages.h"

#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString commandLine = cuberefresh::joinArguments(arguments);

    // An unattended run never shows its window, so it needs no display.
    if (cuberefresh::asksForBatchMode(commandLine))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command line is the program's own: Qt gets only the program's name, so that none of the
    // user's values is taken for one of Qt's options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    host::setProgramTitle(cuberefresh::programName);
    host::installWindowMessageBoxes();

    cuberefresh::CubeRefreshForm form;
    form.Form_Load(commandLine);
    if (form.hasEnded())
        return form.exitCode();
    QObject::connect(&form, &cuberefresh::CubeRefreshForm::programEnded, &app,
                     [](int code) { QApplication::exit(code); });
    form.show();
    const int status = app.exec();
    return form.hasEnded() ? form.exitCode() : status;
}
