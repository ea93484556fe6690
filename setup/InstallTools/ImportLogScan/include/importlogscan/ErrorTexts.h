#pragma once

#include "importlogscan/Globals.h"

#include <QString>
#include <QStringList>

// Which log lines are error lines: those that hold one of the error texts, letter case counting.
namespace importlogscan {

// The texts that mark an error line when no error texts file was given.
const QStringList& defaultErrorTexts();

// The texts the scan looks for: the file's when one was named (even when it held none), else
// the built-in ones.
const QStringList& activeErrorTexts(const Globals& globals);

// Reads the error texts file (Windows-1252; CR LF, LF or CR line ends) into globals.errorTexts:
// every non-empty line, unchanged, in file order. False when the file cannot be opened or read;
// `failure` then says why, and the list is left empty.
bool LoadErrorTexts(Globals& globals, QString* failure = nullptr);

// True when one of the texts occurs in the line (exact, case-sensitive); false for an empty list.
bool IsErrorLine(const QString& line, const QStringList& errorTexts);

} // namespace importlogscan
