/*
 * Joins arguments into one command line and splits one back into arguments, using spaces, tabs and
 * optional extra separators, with double quotes grouping text that holds them.
 */
#include "host/CommandLine.h"

#include "host/Error.h"

#include <algorithm>

namespace host {

namespace {

constexpr std::uint32_t invalidArgument = 5;

bool isSeparator(QChar c, QStringView extraSeparators)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || extraSeparators.contains(c);
}

[[noreturn]] void refuse(const QString& why)
{
    throw Error(invalidArgument, why, QStringLiteral("CommandLine"));
}

} // namespace

QString joinArguments(const QStringList& arguments, QStringView extraSeparators)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Splitting drops empty tokens and treats every double quote as a grouping mark, so
        // neither an empty argument nor one holding a quote could come back; both are refused.
        if (argument.isEmpty())
            refuse(i == 0 ? QStringLiteral("The command line cannot carry an empty argument (the first one).")
                          : QStringLiteral("The command line cannot carry an empty argument (the one after '%1').")
                                .arg(arguments.at(i - 1)));
        if (argument.contains(QLatin1Char('"')))
            refuse(QStringLiteral("The command line cannot carry the argument '%1': it holds a double quote.")
                       .arg(argument));
        const bool quote = std::any_of(argument.cbegin(), argument.cend(),
                                       [extraSeparators](QChar c) { return isSeparator(c, extraSeparators); });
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
        // The quote itself is dropped, and a quote pair with nothing inside starts no token.
        if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            continue;
        }
        // Separators inside quotes are kept as text.
        if (isSeparator(c, extraSeparators) && !inQuotes) {
            inToken = false;
            continue;
        }
        if (!inToken) {
            // Once maximum tokens exist, the rest of the line is dropped: 'a "b c" d' with maximum
            // 2 gives "a" and "b c".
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
