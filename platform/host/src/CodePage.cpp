/*
 * Converts between QString and Windows-1252 bytes using the plain code-page tables, and splits
 * text or bytes into lines. Decoding maps each byte to one UTF-16 unit. Encoding takes a fast run
 * of one byte per character and, at the first character the code page lacks, falls back to a
 * per-character path that writes '?' or a numeric character reference.
 */
#include "host/CodePage.h"

#include "host/Windows1252.h"

#include <array>

namespace host {

namespace {

using windows1252::characters;

// Byte lines stay views into the caller's bytes, which must outlive them; text lines are copied
// into their own strings.
QByteArrayView lineOf(QByteArrayView view) { return view; }
QString lineOf(QStringView view) { return view.toString(); }

// Splits at \n, \r and \r\n; a final terminator adds no empty line, but an empty line between
// terminators is kept, so "a\r\n\nb\n" gives "a", "" and "b".
template <class Line, class View>
QList<Line> splitInto(View text)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(lineOf(text.sliced(start, i - start)));
        // Skipping the \n of a \r\n pair keeps it from ending a second, empty line.
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(lineOf(text.sliced(start)));
    return lines;
}

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    // Each byte is exactly one UTF-16 unit, so the size is known up front and every unit is
    // written below.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char byte : bytes)
        *out++ = characters[static_cast<unsigned char>(byte)];
    return text;
}

QByteArray toWindows1252(const QString& text, Unmappable unmappable)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    appendWindows1252(bytes, text, unmappable);
    return bytes;
}

void appendWindows1252(QByteArray& bytes, QStringView text, Unmappable unmappable)
{
    const std::array<char, 0x10000>& table = windows1252::bytesOfCharacters();
    const char16_t* c = text.utf16();
    const char16_t* const end = c + text.size();
    // Characters the code page has take one byte each, written straight into the buffer; the first
    // one it lacks ends this run, and the rest is written piece by piece.
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    for (; c != end; ++c) {
        const char byte = table[*c];
        if (byte == 0 && *c != 0)
            break;
        *out++ = byte;
    }
    // Drops the unwritten part of the room reserved for the run, keeping only the bytes written so
    // far.
    bytes.truncate(out - bytes.constData());
    for (; c != end; ++c) {
        if (const std::optional<char> byte = windows1252::byteOf(*c)) {
            bytes.append(*byte);
            continue;
        }
        if (unmappable == Unmappable::QuestionMark) {
            // One mark for a character, also for one written as a surrogate pair.
            if (QChar::isHighSurrogate(*c) && c + 1 != end && QChar::isLowSurrogate(c[1]))
                ++c;
            bytes.append('?');
            continue;
        }
        char32_t code = *c;
        if (QChar::isHighSurrogate(*c) && c + 1 != end && QChar::isLowSurrogate(c[1])) {
            code = QChar::surrogateToUcs4(c[0], c[1]);
            ++c;
        } else if (QChar::isSurrogate(*c)) {
            code = QChar::ReplacementCharacter;  // half a pair stands for no character
        }
        // Any other unmappable character becomes a numeric reference to its code point; for
        // example, U+263A becomes "&#9786;".
        bytes.append("&#");
        bytes.append(QByteArray::number(quint32(code)));
        bytes.append(';');
    }
}

std::optional<QByteArray> toWindows1252Exact(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> byte = windows1252::byteOf(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.append(*byte);
    }
    return bytes;
}

QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    return splitInto<QByteArrayView>(bytes);
}

QStringList splitTextLines(const QString& text)
{
    return splitInto<QString>(QStringView(text));
}

} // namespace host
