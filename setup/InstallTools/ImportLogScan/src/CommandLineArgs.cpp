#include "importlogscan/CommandLineArgs.h"

#include "host/CommandLine.h"

namespace importlogscan {

namespace {

// The option's name and its value may also stand apart by "=".
constexpr QStringView separators = u"=";

constexpr QLatin1String searchFileOption("SearchFile");
constexpr QLatin1String errorsFileOption("ErrorsFile");

bool isOptionName(QStringView name)
{
    return name == searchFileOption || name == errorsFileOption;
}

// The name of an option ("/Name" or "-Name"); empty for an argument that is none.
QStringView optionName(const QString& argument)
{
    const bool option = argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'));
    return option ? QStringView(argument).mid(1) : QStringView();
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
        const QStringView name = optionName(argument);
        if (!name.isNull() && equals > 0 && equals + 1 < argument.size() && isOptionName(name.first(equals - 1)))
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
    if (name == searchFileOption)
        globals.logFile = value;
    else if (name == errorsFileOption)
        globals.errorTextsFile = value;
}

void GetCommandLineArgs(const QString& commandLine, Globals& globals, int maximum)
{
    const QStringList arguments = splitCommandLine(commandLine, maximum);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QStringView name = optionName(arguments[i]);
        if (!name.isNull())
            ApplyCommandOption(name.toString(), arguments.value(i + 1), globals);
    }
}

} // namespace importlogscan
