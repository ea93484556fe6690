// A program that starts as the tool set's programs do. Its command line begins with "unattended"
// for a run that needs no display; it prints the window system it got, its command line and the
// number of arguments Qt was given, and ends. "show" and "warn" in its command line make it show a
// window and warn.
#include "host/CommandLine.h"
#include "host/NativeNames.h"
#include "host/ProgramStart.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    host::ProgramStart start(QStringLiteral("Probe"), argc, argv);
    const std::optional<QString> commandLine =
        start.commandLine([](const QStringList& arguments) { return host::joinArguments(arguments); });
    if (!commandLine)
        return host::ProgramStart::failureStatus;
    const auto application =
        start.startApplication(commandLine->startsWith(QLatin1String("unattended")), QStringLiteral("Probe unattended"));
    if (!application)
        return host::ProgramStart::failureStatus;
    // "show": a window with a layout is shown and closed; "warn": the probe warns in its own words.
    const QStringList words = commandLine->split(QLatin1Char(' '));
    if (words.contains(QLatin1String("show"))) {
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Probe"), &window));
        window.show();
        QCoreApplication::processEvents();
        window.close();
    }
    if (words.contains(QLatin1String("warn")))
        qWarning("The probe's own warning");
    const QByteArray line = host::encodeNativeName(QGuiApplication::platformName() + QLatin1Char('|') + *commandLine
                                                   + QLatin1Char('|')
                                                   + QString::number(QCoreApplication::arguments().size()));
    std::printf("%s\n", line.constData());
    return 0;
}
