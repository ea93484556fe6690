#pragma once

#include "importlogscan/Globals.h"

#include <QString>
#include <QStringList>

// The viewer's command line: options "/Name value", "-Name value" or "-Name=value", with values in
// double quotes where they hold blanks.
namespace importlogscan {

// The program's arguments joined into the one command line the splitter expects: an argument that
// holds a blank, a tab or an "=" stands in double quotes, the others as they are, one blank between
// them; "-SearchFile=path" and "-ErrorsFile=path" (also with "/") pass the path as a value of its
// own. An argument that the line cannot carry (a double quote in it, or none at all) throws
// host::Error.
QString joinArguments(const QStringList& arguments);

// Splits a command line into at most `maximum` arguments; a blank, tab or "=" outside double quotes
// separates them, a double quote switches quoting on or off and is dropped. What follows the
// last argument allowed is ignored.
QStringList splitCommandLine(const QString& commandLine, int maximum = 14);

// Stores the value of the options the viewer knows (names compared with letter case); any other
// name is ignored, and a later occurrence overrides an earlier one.
void ApplyCommandOption(const QString& name, const QString& value, Globals& globals);

// Splits the command line and applies every argument that begins with "/" or "-" as an option whose
// value is the argument after it (or nothing after the last one). A value that itself begins with
// "/" or "-" is looked at as an option too.
void GetCommandLineArgs(const QString& commandLine, Globals& globals, int maximum = 14);

} // namespace importlogscan
