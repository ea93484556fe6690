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

std::optional<char> encodeChar(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (upperControlBlock[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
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
    for (const char32_t code : text.toUcs4()) {
        if (const std::optional<char> byte = encodeChar(code))
            bytes.append(*byte);
        else if (unmappable == Unmappable::CharacterReference)
            bytes.append("&#" + QByteArray::number(quint32(code)) + ';');
        else
            bytes.append('?');
    }
    return bytes;
}

std::optional<QByteArray> toWindows1252Exact(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const std::optional<char> byte = encodeChar(c.unicode());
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
