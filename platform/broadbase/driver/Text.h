#pragma once

#include "Handles.h"

#include <cstring>
#include <string>
#include <string_view>

namespace bbodbc::text {

// Texts cross the ANSI entry points as UTF-8 and the wide ones as UTF-16 (unixODBC's SQLWCHAR).
std::string fromAnsi(const SQLCHAR* text, SQLLEN length);
std::string fromWide(const SQLWCHAR* text, SQLLEN length);
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// How far a UTF-8 text has gone out as UTF-16: the byte where the next character begins, and the
// low half of a surrogate pair whose high half went out last (0: none).
struct Utf16Position {
    std::size_t at = 0;
    char16_t lowHalf = 0;
    bool atStart() const { return at == 0 && lowHalf == 0; }
};
// The UTF-16 units of utf8 from `from` on.
std::size_t utf16Length(std::string_view utf8, Utf16Position from);
// Writes at most `room` UTF-16 units of utf8 from `position` on to out (which needs no alignment)
// and moves position past them; a pair that does not fit whole is cut between its halves. Returns
// the units written. A broken UTF-8 sequence gives one replacement character for its first byte.
std::size_t putUtf16(std::string_view utf8, Utf16Position& position, char* out, std::size_t room);

void checkBufferLength(SQLLEN bufferLength);
void warnTruncated(Diagnostics& diag);

// Copies value into an application's buffer of bufferLength bytes with a closing NUL, cut (with the
// warning 01004) when it does not fit; *length receives the whole length in bytes.
template <typename L>
void putAnsi(Diagnostics& diag, std::string_view value, SQLPOINTER buffer, SQLLEN bufferLength, L* length)
{
    if (length != nullptr)
        *length = static_cast<L>(value.size());
    if (buffer == nullptr)
        return;
    checkBufferLength(bufferLength);
    if (bufferLength == 0) {
        if (!value.empty())
            warnTruncated(diag);
        return;
    }
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(bufferLength - 1));
    std::memcpy(buffer, value.data(), n);
    static_cast<char*>(buffer)[n] = '\0';
    if (n < value.size())
        warnTruncated(diag);
}

// The same for a wide buffer. inBytes: whether bufferLength and *length count bytes (else characters).
template <typename L>
void putWide(Diagnostics& diag, std::string_view utf8, SQLPOINTER buffer, SQLLEN bufferLength, L* length,
             bool inBytes)
{
    const std::u16string value = toUtf16(utf8);
    const std::size_t unit = inBytes ? sizeof(SQLWCHAR) : 1;
    if (length != nullptr)
        *length = static_cast<L>(value.size() * unit);
    if (buffer == nullptr)
        return;
    checkBufferLength(bufferLength);
    const std::size_t capacity = static_cast<std::size_t>(bufferLength) / unit; // in characters
    if (capacity == 0) {
        if (!value.empty())
            warnTruncated(diag);
        return;
    }
    const std::size_t n = std::min(value.size(), capacity - 1);
    auto* out = static_cast<SQLWCHAR*>(buffer);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<SQLWCHAR>(value[i]);
    out[n] = 0;
    if (n < value.size())
        warnTruncated(diag);
}

} // namespace bbodbc::text
