#include "cubedefwriter/CommandLine.h"

#include "host/CommandLine.h"

namespace tqd {

QString JoinArguments(const QStringList& arguments)
{
    return host::joinArguments(arguments);
}

QStringList SplitCommandLine(const QString& commandLine)
{
    return host::splitCommandLine(commandLine, MaxCommandTokens);
}

CommandOption RecognizeOption(const QString& option)
{
    const QString lower = option.toLower();
    if (lower == QLatin1String("machine"))
        return CommandOption::Machine;
    if (lower == QLatin1String("file"))
        return CommandOption::File;
    if (lower == QLatin1String("databasename"))
        return CommandOption::DatabaseName;
    return CommandOption::None;
}

QList<OptionValue> CommandOptions(const QStringList& tokens)
{
    QList<OptionValue> options;
    if (tokens.size() < 2)
        return options;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (!token.startsWith(QLatin1Char('-')) && !token.startsWith(QLatin1Char('/')))
            continue;
        const CommandOption option = RecognizeOption(token.mid(1));
        if (option != CommandOption::None)
            options.append({option, i + 1 < tokens.size() ? tokens[i + 1] : QString()});
    }
    return options;
}

bool ArmsUnattendedRun(const QString& commandLine)
{
    return !CommandOptions(SplitCommandLine(commandLine)).isEmpty();
}

} // namespace tqd
