#include "importlogscan/CommandLineArgs.h"

#include "host/CommandLine.h"

namespace importlogscan {

namespace {

// The option's name and its value may also stand apart by "=".
constexpr QStringView separators = u"=";

bool isOptionName(const QString& name)
{
    return name == QLatin1String("SearchFile") || name == QLatin1String("ErrorsFile");
}

} // namespace

QString joinArguments(const QStringList& arguments)
{
    // "-SearchFile=path" is an option and its value: the value is passed on as an argument of its
    // own, so that an "=" or a blank inside the path stays part of it. Any other argument that holds
    // an "=" is one value.
    QStringList separated;
    separated.reserve(arguments.size());
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const bool option = argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
        if (option && equals > 0 && equals + 1 < argument.size() && isOptionName(argument.mid(1, equals - 1)))
            separated << argument.left(equals) << argument.mid(equals + 1);
        else
            separated << argument;
    }
    return host::joinArguments(separated, separators);
}

QStringList splitCommandLine(const QString& commandLine, int maximum)
{
    return host::splitCommandLine(commandLine, maximum, separators);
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
