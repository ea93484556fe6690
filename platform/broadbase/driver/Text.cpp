#include "Text.h"

#include "host/Utf8.h"

namespace bbodbc::text {

std::string fromAnsi(const SQLCHAR* text, SQLLEN length)
{
    if (text == nullptr)
        return {};
    const char* p = reinterpret_cast<const char*>(text);
    if (length == SQL_NTS)
        return std::string(p);
    if (length < 0)
        throw OdbcError("HY090", "Invalid string or buffer length");
    return std::string(p, static_cast<std::size_t>(length));
}

std::string fromWide(const SQLWCHAR* text, SQLLEN length)
{
    if (text == nullptr)
        return {};
    std::size_t n = 0;
    if (length == SQL_NTS) {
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

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        // a broken sequence gives one replacement character for its first byte
        char32_t cp = host::utf8::decodeAt(utf8, i, length).value_or(U'\uFFFD');
        i += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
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
