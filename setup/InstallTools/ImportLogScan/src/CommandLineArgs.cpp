#include "importlogscan/CommandLineArgs.h"

#include "host/CommandLine.h"

namespace importlogscan {

QString joinArguments(const QStringList& arguments)
{
    return host::joinArguments(arguments);
}

QStringList splitCommandLine(const QString& commandLine, int maximum)
{
    // The option's name and its value may also stand apart by "=".
    return host::splitCommandLine(commandLine, maximum, u"=");
}

void ApplyCommandOption(const QString& name, const QString& value, Globals& globals)
{
    if (name == QLatin1String("SearchFile"))
        globals.logFile = value;
    else if (name == QLatin1String("ErrorsFile"))
        globals.errorTextsFile = value;
}

void GetCommandLineArgs(const QString& commandLine, Globals& globals, int maximum)
{
    const QStringList arguments = splitCommandLine(commandLine, maximum);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-')))
            ApplyCommandOption(argument.mid(1), arguments.value(i + 1), globals);
    }
}

} // namespace importlogscan
