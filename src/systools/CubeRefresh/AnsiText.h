#pragma once

#include "host/CodePage.h"

namespace cuberefresh {

// The log and the name lists of a batch run are exchanged with other programs in the Windows ANSI
// code page, Windows-1252. A character that code page lacks is written as "?", as Windows does.
inline QByteArray toAnsi(const QString& text)
{
    return host::toWindows1252(text, host::Unmappable::QuestionMark);
}

inline QString fromAnsi(const QByteArray& bytes)
{
    return host::fromWindows1252(bytes);
}

// Lines end at CR LF or CR, and at a lone LF too, since name lists made on Linux end their lines so.
inline QStringList splitLines(const QString& text)
{
    return host::splitTextLines(text);
}

} // namespace cuberefresh
