#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Files exchanged with programs outside the tool set (documents for the import program, logs,
// name lists, scripts) are written in the Windows-1252 code page. Every byte reads as exactly one
// character: the five bytes the code page leaves unused read as the control characters of the same
// value, as Windows itself reads them, so reading never fails and writing back gives the same bytes.
namespace host {

QString fromWindows1252(QByteArrayView bytes);

// What to write for a character the code page lacks.
enum class Unmappable {
    QuestionMark,        // "?", as Windows writes it
    CharacterReference,  // "&#937;", for mark-up that a reader turns back into the character
};

QByteArray toWindows1252(const QString& text, Unmappable unmappable);
// The same, appended to `bytes`: a writer of many lines reuses one buffer.
void appendWindows1252(QByteArray& bytes, QStringView text, Unmappable unmappable);

// The bytes of a text, or nothing when the text holds a character the code page cannot write.
std::optional<QByteArray> toWindows1252Exact(const QString& text);

// The lines of a text: a line ends at CR LF, LF or CR; a last line without an end counts when it is
// not empty; the ends are not part of the lines. The views point into `bytes`.
QList<QByteArrayView> splitLines(QByteArrayView bytes);
QStringList splitTextLines(const QString& text);

} // namespace host
