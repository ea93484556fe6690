#include "importlogscan/CommandLineArgs.h"

namespace importlogscan {

QString joinArguments(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& argument : arguments) {
        if (argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t')))
            parts.append(QLatin1Char('"') + argument + QLatin1Char('"'));
        else
            parts.append(argument);
    }
    return parts.join(QLatin1Char(' '));
}

QStringList splitCommandLine(const QString& commandLine, int maximum)
{
    QStringList arguments;
    bool inArgument = false;
    bool inQuotes = false;
    for (QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        const bool separator = c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('=');
        if (separator && !inQuotes) {
            inArgument = false;
            continue;
        }
        if (!inArgument) {
            if (arguments.size() >= maximum)
                break;
            arguments.append(QString());
            inArgument = true;
        }
        arguments.last().append(c);
    }
    return arguments;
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
