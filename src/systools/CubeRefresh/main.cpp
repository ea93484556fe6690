/*
 * Reads the command line, starts the application with or without a display depending on whether
 * the line asks for an unattended run, and runs the form's load handler. An unattended run ends
 * inside Form_Load, so its exit code is returned before any event loop starts.
 */
#include "CommandLine.h"
#include "CubeRefreshForm.h"
#include "Messages.h"

#include "host/MessageBox.h"
#include "host/ProgramStart.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>

int main(int argc, char** argv)
{
    host::ProgramStart start(cuberefresh::programName, argc, argv);
    const std::optional<QString> commandLine = start.commandLine(cuberefresh::joinArguments);
    if (!commandLine)
        return host::ProgramStart::failureStatus;

    // An unattended run never shows its window, so it needs no display.
    const auto app = start.startApplication(
        cuberefresh::asksForBatchMode(*commandLine),
        QStringLiteral("CubeRefresh -machine <server> -database <database> -logfile <log> -allcubes"));
    if (!app)
        return host::ProgramStart::failureStatus;
    host::setProgramTitle(cuberefresh::programName);
    host::installWindowMessageBoxes();

    cuberefresh::CubeRefreshForm form;
    form.Form_Load(*commandLine);
    if (form.hasEnded())
        return form.exitCode();
    // When the window ends the program, the loop stops with that code, and an ended form's code
    // wins over the loop's status.
    QObject::connect(&form, &cuberefresh::CubeRefreshForm::programEnded, app.get(),
                     [](int code) { QApplication::exit(code); });
    form.show();
    const int status = app->exec();
    return form.hasEnded() ? form.exitCode() : status;
}
