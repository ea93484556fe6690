#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Import logs and error text files come from Windows programs and are written in the Windows-1252
// code page. Every byte maps to exactly one character (the five bytes the code page leaves unused
// map to the control characters of the same value, as Windows itself reads them), so decoding
// never fails and a search on the bytes finds exactly what a search on the decoded text finds.
namespace importlogscan {

QString fromWindows1252(QByteArrayView bytes);

// The bytes of a text, or nothing when the text holds a character the code page cannot write.
std::optional<QByteArray> toWindows1252(const QString& text);

// The lines of a text: a line ends at CR LF, LF or CR; a last line without an end counts as a line
// when it is not empty. The views point into `bytes`.
QList<QByteArrayView> splitLines(QByteArrayView bytes);

} // namespace importlogscan
