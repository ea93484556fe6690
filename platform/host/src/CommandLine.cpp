#include "host/CommandLine.h"

namespace host {

QString joinArguments(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& argument : arguments) {
        const bool quote = argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t'));
        parts.append(quote ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    }
    return parts.join(QLatin1Char(' '));
}

QStringList splitCommandLine(const QString& commandLine, int maximum, QStringView extraSeparators)
{
    QStringList tokens;
    bool inQuotes = false;
    bool inToken = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        const bool separator = c == QLatin1Char(' ') || c == QLatin1Char('\t') || extraSeparators.contains(c);
        if (separator && !inQuotes) {
            inToken = false;
            continue;
        }
        if (!inToken) {
            if (tokens.size() >= maximum)
                break;
            tokens.append(QString());
            inToken = true;
        }
        tokens.last().append(c);
    }
    return tokens;
}

} // namespace host
