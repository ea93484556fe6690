// A program that starts as the tool set's programs do. Its command line begins with "unattended"
// for a run that needs no display; it prints the window system it got, its command line and the
// number of arguments Qt was given, and ends.
#include "host/CommandLine.h"
#include "host/NativeNames.h"
#include "host/ProgramStart.h"

#include <QApplication>
#include <QGuiApplication>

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
    const QByteArray line = host::encodeNativeName(QGuiApplication::platformName() + QLatin1Char('|') + *commandLine
                                                   + QLatin1Char('|')
                                                   + QString::number(QCoreApplication::arguments().size()));
    std::printf("%s\n", line.constData());
    return 0;
}
