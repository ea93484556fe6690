#pragma once

#include <QString>
#include <QStringList>

// The export program's command line: -machine, -file and -databasename, each followed by its
// value (the options may also begin with "/" and are read in any letter case).
namespace tqd {

// The arguments after the program's name as one line, the way the program receives it: joined by
// blanks, an argument that holds a blank or TAB in double quotes. An argument that the line cannot
// carry (a double quote in it, or none at all) throws host::Error.
QString JoinArguments(const QStringList& arguments);

// At most six tokens: blanks and TABs outside double quotes separate them, double quotes are
// dropped, and everything from a seventh token on is ignored.
QStringList SplitCommandLine(const QString& commandLine);

inline constexpr int MaxCommandTokens = 6;

enum class CommandOption { None, Machine, File, DatabaseName };

// The option a token's text (without its leading "-" or "/") names.
CommandOption RecognizeOption(const QString& option);

struct OptionValue {
    CommandOption option;
    QString value;
};

// The recognised options of a command line with their values, in order. With fewer than two
// tokens there are none. Every token that begins with "-" or "/" is taken for an option, also one
// that is the value of the option before it; the last token's value is the empty text.
QList<OptionValue> CommandOptions(const QStringList& tokens);

// Whether the command line starts an unattended run.
bool ArmsUnattendedRun(const QString& commandLine);

} // namespace tqd
