/*
 * Converts text between the ODBC application encodings and UTF-8. fromAnsi and fromWide read
 * application strings given with SQL_NTS or an explicit length, and toUtf16 and toUtf8 convert
 * whole texts. utf16Length and putUtf16 let a UTF-8 text go out as UTF-16 in pieces, with a
 * Utf16Position carrying the byte offset and any pending low surrogate from one call to the next,
 * so utf16Length must measure from the same position that putUtf16 will continue from. Bad lengths
 * throw HY090, and truncation is reported as the warning 01004.
 */
#include "Text.h"

#include "host/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace bbodbc::text {

// A null text gives an empty string; the bytes are copied with no check that they form UTF-8.
std::string fromAnsi(const SQLCHAR* text, SQLLEN length)
{
    if (text == nullptr)
        return {};
    const char* p = reinterpret_cast<const char*>(text);
    if (length == SQL_NTS)
        return std::string(p);
    // Any negative length other than SQL_NTS is rejected.
    if (length < 0)
        throw OdbcError("HY090", "Invalid string or buffer length");
    return std::string(p, static_cast<std::size_t>(length));
}

// Copies the units into a char16_t string so that toUtf8 can pair surrogates; each SQLWCHAR is
// narrowed to 16 bits. A null text gives an empty string.
std::string fromWide(const SQLWCHAR* text, SQLLEN length)
{
    if (text == nullptr)
        return {};
    std::size_t n = 0;
    if (length == SQL_NTS) {
        // With SQL_NTS the length is found by scanning to the first zero unit.
        while (text[n] != 0)
            ++n;
    } else if (length < 0) {
        throw OdbcError("HY090", "Invalid string or buffer length");
    } else {
        n = static_cast<std::size_t>(length);
    }
    std::u16string wide(n, u'\0');
    for (std::size_t i = 0; i < n; ++i)
        wide[i] = static_cast<char16_t>(text[i]);
    return toUtf8(wide);
}

namespace {

char32_t codePointAt(std::string_view utf8, std::size_t at, std::size_t& length)
{
    // An invalid sequence yields U+FFFD; callers preset length to 1 and advance by whatever
    // decodeAt leaves in it.
    return host::utf8::decodeAt(utf8, at, length).value_or(U'\uFFFD');
}

bool allAscii(std::uint64_t eightBytes)
{
    // True when no byte of the eight has its top bit set, that is, when all eight are ASCII.
    return (eightBytes & 0x8080808080808080ULL) == 0;
}

// Writes n ASCII bytes as UTF-16 units to out (which needs no alignment).
void widenAscii(const char* bytes, char* out, std::size_t n)
{
    std::size_t k = 0;
    // Eight bytes at a time are widened into a local array and copied out with memcpy, since out
    // may be unaligned; the tail loop handles the last n % 8 bytes.
    for (; k + 8 <= n; k += 8) {
        char16_t units[8];
        for (int j = 0; j < 8; ++j)
            units[j] = static_cast<unsigned char>(bytes[k + j]);
        std::memcpy(out + k * sizeof(char16_t), units, sizeof units);
    }
    for (; k < n; ++k) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[k]));
        std::memcpy(out + k * sizeof unit, &unit, sizeof unit);
    }
}

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    // Measures first so the result is sized exactly, and a single putUtf16 call with room for
    // every unit fills it completely.
    std::u16string out(utf16Length(utf8, {}), u'\0');
    Utf16Position position;
    putUtf16(utf8, position, reinterpret_cast<char*>(out.data()), out.size());
    return out;
}

std::size_t utf16Length(std::string_view utf8, Utf16Position from)
{
    // A pending low half counts as one unit before any bytes are read.
    std::size_t units = from.lowHalf != 0 ? 1 : 0;
    for (std::size_t i = from.at; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++units;
            ++i;
            continue;
        }
        std::size_t length = 1;
        // Code points from U+10000 up need a surrogate pair: a 4-byte UTF-8 sequence gives 2
        // units, a 2- or 3-byte one gives 1.
        units += codePointAt(utf8, i, length) >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

std::size_t putUtf16(std::string_view utf8, Utf16Position& position, char* out, std::size_t room)
{
    std::size_t written = 0;
    const auto put = [&](char32_t unit) {
        const auto half = static_cast<char16_t>(unit);
        std::memcpy(out + written * sizeof half, &half, sizeof half);
        ++written;
    };
    // A low half left over from the previous call goes out first, since its high half ended that
    // call's output.
    if (position.lowHalf != 0 && room > 0) {
        put(position.lowHalf);
        position.lowHalf = 0;
    }
    const char* bytes = utf8.data();
    const std::size_t size = utf8.size();
    std::size_t i = position.at;
    while (written < room && i < size) {
        // A run of ASCII is measured eight bytes at a time, then widened in one tight loop.
        const std::size_t limit = std::min(size - i, room - written);
        std::size_t run = 0;
        for (std::uint64_t eight; run + 8 <= limit; run += 8) {
            std::memcpy(&eight, bytes + i + run, sizeof eight);
            if (!allAscii(eight))
                break;
        }
        // Finishes the run byte by byte after the first word that is not all ASCII, or past the
        // last whole word.
        while (run < limit && static_cast<unsigned char>(bytes[i + run]) < 0x80)
            ++run;
        if (run > 0) {
            widenAscii(bytes + i, out + written * sizeof(char16_t), run);
            written += run;
            i += run;
            continue;
        }
        // The loop condition leaves at least one unit of room here, so a BMP character or a high
        // half always fits.
        std::size_t length = 1;
        char32_t cp = codePointAt(utf8, i, length);
        i += length;
        if (cp < 0x10000) {
            put(cp);
            continue;
        }
        // For example, U+1F600 gives 0xF600 here, a high half of 0xD800 + 0x3D = 0xD83D and a low
        // half of 0xDC00 + 0x200 = 0xDE00.
        cp -= 0x10000;
        put(0xD800 + (cp >> 10));
        const auto low = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        // When the high half took the last unit, the low half is kept in position for the next
        // call to write first; position.at already points past the whole character.
        if (written < room)
            put(low);
        else
            position.lowHalf = low;
    }
    position.at = i;
    return written;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Only a high half directly followed by a low half forms a pair; D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. A lone half of either kind becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void checkBufferLength(SQLLEN bufferLength)
{
    if (bufferLength < 0)
        throw OdbcError("HY090", "Invalid string or buffer length");
}

void warnTruncated(Diagnostics& diag)
{
    diag.warn("01004", "String data, right truncated");
}

} // namespace bbodbc::text
