#pragma once

#include <QString>
#include <QStringList>

// Programs that take a command line were written to split one line of text by their own rules.
// Linux hands them their arguments already split, so each joins them back into one line first.
namespace host {

// The arguments as one line that splitCommandLine, with the same extra separators, takes apart into
// the same arguments again: an argument that holds a blank, a tab or one of the extra separators
// stands in double quotes. An argument that no such line can carry throws host::Error (number 5,
// "invalid argument") with a description that names it: one that holds a double quote (the splitter
// drops every quote) and an empty one (the splitter never yields an empty token).
QString joinArguments(const QStringList& arguments, QStringView extraSeparators = {});

// Splits a line into tokens at blanks and tabs (and at the extra separators given) that stand
// outside double quotes; the quotes themselves are dropped. At most `maximum` tokens are taken; the
// rest of the line is ignored.
QStringList splitCommandLine(const QString& commandLine, int maximum, QStringView extraSeparators = {});

} // namespace host
