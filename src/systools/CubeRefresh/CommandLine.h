#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace cuberefresh {

// At most this many tokens are taken from a command line; the rest of the line is ignored.
inline constexpr int maxCommandTokens = 15;

// The process's arguments as one command line, the way a caller on the desktop wrote it: the
// arguments joined by blanks, an argument that holds a blank or a TAB between double quotes. An
// argument that the line cannot carry (a double quote in it, or none at all) throws host::Error.
QString joinArguments(const QStringList& arguments);

// Splits a command line into tokens: blanks and TABs separate tokens outside double quotes; a
// double quote switches quoting on or off and is dropped, so an empty pair of quotes makes no
// token and quotes inside a token join its parts.
QStringList splitCommandLine(const QString& commandLine);

enum class Option { Machine, Database, Logfile, AllCubes, AllDims, NoDim, Dim, Cube, ICube, IDim, Unknown };

// What an option name (after its "-" or "/") is, compared in lower case; whether it takes the next
// token as its value; whether it asks for an unattended run.
struct OptionRule {
    Option option;
    bool takesValue;
    bool setsBatchMode;
};
OptionRule optionRule(const QString& name);

// Walks the tokens of a command line that has two or more of them: a token that begins with "-"
// or "/" is an option, handed over with the next token as its value (empty when there is none);
// the handler answers whether it took the value, which is then skipped. Any other token is stray.
void walkCommandLine(const QStringList& tokens,
                     const std::function<bool(const QString& name, const QString& value)>& option,
                     const std::function<void(const QString& token)>& stray);

// Whether the command line makes the program run unattended (without its window).
bool asksForBatchMode(const QString& commandLine);

} // namespace cuberefresh
