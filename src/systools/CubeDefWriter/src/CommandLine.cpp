#include "cubedefwriter/CommandLine.h"

namespace tqd {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString JoinArguments(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments) {
        const bool quote = argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t'));
        parts.append(quote ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    }
    return parts.join(QLatin1Char(' '));
}

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList tokens;
    bool inQuotes = false;
    bool tokenOpen = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        if (isBlank(c) && !inQuotes) {
            tokenOpen = false;
            continue;
        }
        if (!tokenOpen) {
            if (tokens.size() == MaxCommandTokens)
                break;
            tokens.append(QString());
            tokenOpen = true;
        }
        tokens.last() += c;
    }
    return tokens;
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
