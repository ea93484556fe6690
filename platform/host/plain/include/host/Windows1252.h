#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The Windows-1252 code page in plain C++, for every part of the tool set that reads or writes it:
// the Qt programs through host/CodePage.h and the stand-in server's tools, which use no Qt. Every
// byte reads as exactly one character: the five bytes the code page leaves unused (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) read as the control characters of the same value, as Windows itself reads them, and
// those characters write back as the same bytes, so a file read and written again keeps its bytes.
namespace host::windows1252 {

// The character of each byte.
extern const std::array<char16_t, 256> characters;

// The byte of each character of the Basic Multilingual Plane; 0 for a character the code page lacks
// (U+0000 is byte 0 and is told apart by its value).
const std::array<char, 0x10000>& bytesOfCharacters();

inline std::optional<char> byteOf(char32_t character)
{
    if (character > 0xFFFF)
        return std::nullopt;
    const char byte = bytesOfCharacters()[character];
    if (byte == 0 && character != 0)
        return std::nullopt;
    return byte;
}

// UTF-8 text in the code page. A character the code page lacks becomes "?", as Windows writes it;
// so does each broken UTF-8 sequence (a lead byte with the continuation bytes after it).
std::string fromUtf8(std::string_view utf8);
// Bytes in the code page as UTF-8 text.
std::string toUtf8(std::string_view bytes);

} // namespace host::windows1252
