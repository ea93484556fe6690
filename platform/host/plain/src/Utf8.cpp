/*
 * Decodes and encodes single UTF-8 sequences: decodeAt accepts only shortest-form scalar values up
 * to U+10FFFF, while encodeTo writes whatever code it is given without checking it.
 */
#include "host/Utf8.h"

namespace host::utf8 {

std::optional<char32_t> decodeAt(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80)
        return lead;
    // This is the count of continuation bytes after the lead: 1 for 110xxxxx, 2 for 1110xxxx, 3
    // for 11110xxx; any other lead, such as a stray continuation byte, is broken.
    const std::size_t more = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
    if (more == 0 || at + more >= text.size())
        return std::nullopt;
    // The lead keeps 5, 4 or 3 value bits, so C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t code = lead & (0x3F >> more);
    for (std::size_t k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // An overlong form such as C0 80 decodes to 0, which is below least[1], so it is refused.
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    length = more + 1;
    return code;
}

char* encodeTo(char32_t code, char* out)
{
    if (code < 0x80) {
        *out++ = char(code);
        return out;
    }
    if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (code & 0x3F));
    return out;
}

} // namespace host::utf8
