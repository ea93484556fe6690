#pragma once

#include "host/CodePage.h"

// Import logs and error text files come from Windows programs and are written in the Windows-1252
// code page; since every byte reads as one character, a search on the bytes finds exactly what a
// search on the decoded text finds.
namespace importlogscan {

using host::fromWindows1252;
using host::splitLines;

inline std::optional<QByteArray> toWindows1252(const QString& text)
{
    return host::toWindows1252Exact(text);
}

} // namespace importlogscan
