#include "host/CodePage.h"

#include <array>

namespace host {

namespace {

// The characters of bytes 0x80 to 0x9F; every other byte is the character of the same value.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> makeTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = char16_t(byte);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = upperControlBlock[i];
    return table;
}

constexpr std::array<char16_t, 256> decodeTable = makeTable();

// The byte of every character of the Basic Multilingual Plane, 0 for those the code page lacks
// (the character U+0000 is byte 0 and is told apart by its value): one look-up a character.
struct EncodeTable {
    EncodeTable()
    {
        for (int byte = 1; byte < 256; ++byte)
            bytes[decodeTable[byte]] = char(byte);
    }
    std::array<char, 0x10000> bytes{};
};

const EncodeTable& encodeTable()
{
    static const EncodeTable table;
    return table;
}

std::optional<char> encodeChar(const EncodeTable& table, char16_t c)
{
    const char byte = table.bytes[c];
    if (byte == 0 && c != 0)
        return std::nullopt;
    return byte;
}

QByteArrayView lineOf(QByteArrayView view) { return view; }
QString lineOf(QStringView view) { return view.toString(); }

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
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char byte : bytes)
        *out++ = decodeTable[static_cast<unsigned char>(byte)];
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
    const EncodeTable& table = encodeTable();
    const char16_t* c = text.utf16();
    const char16_t* const end = c + text.size();
    // Characters the code page has take one byte each, written straight into the buffer; the first
    // one it lacks ends this run, and the rest is written piece by piece.
    const qsizetype start = bytes.size();
    bytes.resize(start + text.size());
    char* out = bytes.data() + start;
    for (; c != end; ++c) {
        const char byte = table.bytes[*c];
        if (byte == 0 && *c != 0)
            break;
        *out++ = byte;
    }
    bytes.truncate(out - bytes.constData());
    for (; c != end; ++c) {
        if (const std::optional<char> byte = encodeChar(table, *c)) {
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
        bytes.append("&#");
        bytes.append(QByteArray::number(quint32(code)));
        bytes.append(';');
    }
}

std::optional<QByteArray> toWindows1252Exact(const QString& text)
{
    const EncodeTable& table = encodeTable();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> byte = encodeChar(table, c.unicode());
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
