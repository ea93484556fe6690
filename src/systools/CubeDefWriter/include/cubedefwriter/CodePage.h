#pragma once

#include "host/CodePage.h"

// The code page of the files that programs outside the tool set read: Windows-1252.
namespace tqd {

// A character the code page lacks is written as a numeric character reference ("&#937;"), which the
// mark-up reader of the import program turns back into it.
inline QByteArray toWindows1252(const QString& text)
{
    return host::toWindows1252(text, host::Unmappable::CharacterReference);
}

inline void appendWindows1252(QByteArray& bytes, QStringView text)
{
    host::appendWindows1252(bytes, text, host::Unmappable::CharacterReference);
}

using host::fromWindows1252;

} // namespace tqd
