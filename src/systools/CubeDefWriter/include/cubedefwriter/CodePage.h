#pragma once

#include <QByteArray>
#include <QString>

// The code page of the files that programs outside the tool set read: Windows-1252.
namespace tqd {

// Text in Windows-1252. A character the code page lacks is written as a numeric character
// reference ("&#937;"), which the mark-up reader of the import program turns back into it.
QByteArray toWindows1252(const QString& text);

// Windows-1252 bytes as text. The five byte values the code page leaves undefined are taken as the
// characters of the same number, so that reading and writing again gives the same bytes.
QString fromWindows1252(const QByteArray& bytes);

} // namespace tqd
