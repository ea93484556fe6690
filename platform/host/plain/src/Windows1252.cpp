/*
 * Builds the byte-to-character table at startup and its reverse on first use, then converts
 * between the code page and UTF-8 one character at a time through the UTF-8 helpers.
 */
#include "host/Windows1252.h"

#include "host/Utf8.h"

namespace host::windows1252 {

namespace {

// The characters of bytes 0x80 to 0x9F; every other byte is the character of the same value.
constexpr std::array<char16_t, 32> upperControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> makeCharacters()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = char16_t(byte);
    for (int i = 0; i < 32; ++i)
        table[0x80 + i] = upperControlBlock[i];
    return table;
}

void appendUtf8(std::string& out, char16_t c)
{
    // A character of the Basic Multilingual Plane needs at most three UTF-8 bytes.
    char sequence[4];
    out.append(sequence, utf8::encodeTo(c, sequence));
}

} // namespace

const std::array<char16_t, 256> characters = makeCharacters();

const std::array<char, 0x10000>& bytesOfCharacters()
{
    static const std::array<char, 0x10000> table = [] {
        std::array<char, 0x10000> bytes{};
        // Byte 0 is skipped so that a 0 entry can mean the code page lacks the character; no two
        // bytes share a character, so no entry is overwritten.
        for (int byte = 1; byte < 256; ++byte)
            bytes[characters[byte]] = char(byte);
        return bytes;
    }();
    return table;
}

std::string fromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        // ASCII is the same byte in both encodings and needs no decoding.
        if (c < 0x80) {
            out += char(c);
            ++at;
            continue;
        }
        std::size_t length = 1;
        const std::optional<char32_t> code = utf8::decodeAt(utf8, at, length);
        // For example, E2 82 AC decodes to U+20AC, whose byte is 0x80.
        const std::optional<char> byte = code ? byteOf(*code) : std::nullopt;
        // A valid character the code page lacks, such as U+4E2D, also becomes '?', but it takes
        // only its own length.
        out += byte ? *byte : '?';
        if (!code) {
            // One mark for a broken sequence: its continuation bytes go with it.
            while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
                ++length;
        }
        at += length;
    }
    return out;
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes)
        appendUtf8(out, characters[static_cast<unsigned char>(byte)]);
    return out;
}

} // namespace host::windows1252
