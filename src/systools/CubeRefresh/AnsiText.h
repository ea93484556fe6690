#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cuberefresh {

// The log and the name lists of a batch run are exchanged with other programs in the Windows ANSI
// code page, Windows-1252. A character that code page lacks is written as "?", as Windows does;
// the five bytes that it leaves undefined read as the control characters of the same number.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

// The lines of a text: a line ends at CR LF or CR, and at a lone LF too, since name lists made on
// Linux end their lines so. A last line without an end counts; the ends are not part of the lines.
QStringList splitLines(const QString& text);

} // namespace cuberefresh
