/*
 * Converts text between Qt strings and single-byte Windows-1252 bytes through glibc's iconv, one
 * character at a time, and splits text into lines. toAnsi and fromAnsi each open one Converter for
 * the whole string and hand it single characters. ASCII characters skip the converter. A character
 * it cannot map becomes "?" going out, and keeps its byte value coming in, so neither function
 * fails. A converter that would not open affects only the non-ASCII characters.
 */
#include "AnsiText.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace cuberefresh {

namespace {

constexpr char ansiCodePage[] = "WINDOWS-1252";
constexpr char wideCode[] = "UTF-32LE";

// One conversion of glibc's iconv, closed on every path.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one character's bytes; false when the target has no such character.
    bool convert(const char* in, std::size_t inSize, char* out, std::size_t& outSize)
    {
        // Resets the conversion state before each character, so that a failed character leaves
        // nothing behind to spoil the next one.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* input = const_cast<char*>(in);
        char* output = out;
        std::size_t inLeft = inSize;
        std::size_t outLeft = outSize;
        const std::size_t result = iconv(handle_, &input, &inLeft, &output, &outLeft);
        // An input byte left over means the character was incomplete, and that counts as a failure
        // just as an unmappable character does.
        if (result == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        // outSize goes in as the room in out and comes back as the number of bytes written: 4
        // bytes of room with 3 left over gives 1.
        outSize -= outLeft;
        return true;
    }

private:
    iconv_t handle_;
};

} // namespace

QByteArray toAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    Converter converter(ansiCodePage, wideCode);
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x80) {
            bytes.append(static_cast<char>(code));
            continue;
        }
        // The code point is laid out as UTF-32LE, lowest byte first: 0x1234 becomes 34 12 00 00.
        const std::array<char, 4> in{static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                                     static_cast<char>((code >> 16) & 0xFF), static_cast<char>((code >> 24) & 0xFF)};
        std::array<char, 4> out{};
        std::size_t outSize = out.size();
        // Only a result of exactly one byte fits the single-byte code page; any other result, or a
        // converter that did not open, writes '?'.
        if (converter.isOpen() && converter.convert(in.data(), in.size(), out.data(), outSize) && outSize == 1)
            bytes.append(out[0]);
        else
            bytes.append('?');
    }
    return bytes;
}

QString fromAnsi(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    Converter converter(wideCode, ansiCodePage);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            text.append(QChar(value));
            continue;
        }
        std::array<char, 4> out{};
        std::size_t outSize = out.size();
        if (converter.isOpen() && converter.convert(&byte, 1, out.data(), outSize) && outSize == 4) {
            // Reassembles the four UTF-32LE bytes lowest first, so 34 12 00 00 gives 0x1234. The
            // top byte is widened to char32_t before its shift by 24, so that it is not shifted as
            // a signed int.
            const char32_t code = static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8) |
                                  (static_cast<unsigned char>(out[2]) << 16) |
                                  (static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24);
            text.append(QString::fromUcs4(&code, 1));
        } else {
            // A byte the converter cannot map becomes the character with the same number, so no
            // byte is lost.
            text.append(QChar(value));
        }
    }
    return text;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString line;
    bool open = false; // a line has begun that no end has closed yet
    // CR LF counts as one line end, and a lone CR or LF each end a line: "a\r\nb\n\nc" gives a, b,
    // an empty line and c. Text that ends in a line end adds no empty last line, and empty text
    // gives no lines at all.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines.append(line);
            line.clear();
            open = false;
            continue;
        }
        line.append(c);
        open = true;
    }
    if (open)
        lines.append(line);
    return lines;
}

} // namespace cuberefresh
