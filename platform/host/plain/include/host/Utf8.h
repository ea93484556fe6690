#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace host::utf8 {

// The code point of the UTF-8 sequence at text[at], and in `length` how many bytes it takes; nothing
// (and a length of 1) for a broken sequence: a stray continuation byte, a cut or overlong sequence,
// a surrogate, a value past U+10FFFF.
std::optional<char32_t> decodeAt(std::string_view text, std::size_t at, std::size_t& length);

// Writes the UTF-8 sequence of a code point (one to four bytes) at `out`; returns where it ends.
char* encodeTo(char32_t code, char* out);

} // namespace host::utf8
