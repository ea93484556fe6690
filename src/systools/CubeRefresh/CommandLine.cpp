/*
 * Splits and joins command lines through host helpers and walks their tokens. The walk takes an
 * option's value from the token after it when optionRule says that option takes one.
 * asksForBatchMode chains these steps: split the line, walk the tokens, and look up the rule of
 * each option.
 */
#include "CommandLine.h"

#include "host/CommandLine.h"

namespace cuberefresh {

namespace {

bool isOption(const QString& token)
{
    return token.startsWith(QLatin1Char('-')) || token.startsWith(QLatin1Char('/'));
}

} // namespace

QString joinArguments(const QStringList& arguments)
{
    return host::joinArguments(arguments);
}

QStringList splitCommandLine(const QString& commandLine)
{
    return host::splitCommandLine(commandLine, maxCommandTokens);
}

OptionRule optionRule(const QString& name)
{
    struct Named {
        const char* name;
        OptionRule rule;
    };
    static const Named rules[] = {
        {"machine", {Option::Machine, true, true}},   {"database", {Option::Database, true, true}},
        {"logfile", {Option::Logfile, true, true}},   {"allcubes", {Option::AllCubes, false, true}},
        {"alldims", {Option::AllDims, false, false}}, {"nodim", {Option::NoDim, false, true}},
        {"dim", {Option::Dim, true, true}},           {"cube", {Option::Cube, true, true}},
        {"icube", {Option::ICube, true, true}},       {"idim", {Option::IDim, true, true}},
    };
    // The name is lowered once and matched exactly, so "-MACHINE" and "/machine" find the same
    // rule. A name not in the table is Unknown, takes no value and asks for batch mode; this
    // includes the empty name of a lone "-".
    const QString lower = name.toLower();
    for (const Named& named : rules) {
        if (lower == QLatin1String(named.name))
            return named.rule;
    }
    return {Option::Unknown, false, true};
}

void walkCommandLine(const QStringList& tokens,
                     const std::function<bool(const QString& name, const QString& value)>& option,
                     const std::function<void(const QString& token)>& stray)
{
    // A line of one token or none calls neither handler.
    if (tokens.size() < 2)
        return;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens.at(i);
        if (!isOption(token)) {
            stray(token);
            continue;
        }
        const bool hasNext = i + 1 < tokens.size();
        const QString value = hasNext ? tokens.at(i + 1) : QString();
        // With the tokens -cube Sales -alldims, "cube" takes "Sales", which is then skipped.
        // "alldims" gets an empty value, since nothing follows it.
        if (option(token.mid(1), value) && hasNext)
            ++i;
    }
}

bool asksForBatchMode(const QString& commandLine)
{
    bool batch = false;
    walkCommandLine(
        splitCommandLine(commandLine),
        [&batch](const QString& name, const QString&) {
            const OptionRule rule = optionRule(name);
            // One option whose rule sets batch mode is enough, and an unknown option counts too.
            // For "-alldims x", alldims takes no value, so x is stray and batch stays off.
            batch = batch || rule.setsBatchMode;
            return rule.takesValue;
        },
        [](const QString&) {});
    return batch;
}

} // namespace cuberefresh
