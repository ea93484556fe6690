#pragma once

#include <QString>
#include <QStringList>

// Programs that take a command line were written to split one line of text by their own rules.
// Linux hands them their arguments already split, so each joins them back into one line first.
namespace host {

// The arguments as one line: an argument that holds a blank or a tab stands in double quotes.
QString joinArguments(const QStringList& arguments);

// Splits a line into tokens at blanks and tabs (and at the extra separators given) that stand
// outside double quotes; the quotes themselves are dropped. At most `maximum` tokens are taken; the
// rest of the line is ignored.
QStringList splitCommandLine(const QString& commandLine, int maximum, QStringView extraSeparators = {});

} // namespace host
