/*
 * Converts text between UTF-8 and Windows-1252 with iconv, filling a 4096-byte buffer per round so
 * input of any length passes through. Input that iconv refuses is replaced, not reported.
 */
#include "broadbase/AnsiText.h"

#include "broadbase/ServerError.h"

#include <iconv.h>

#include <cerrno>

namespace broadbase {

namespace {

std::string convert(const std::string& input, const char* to, const char* from, bool towardsAnsi)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw ServerError(Failure::General, "The Windows-1252 code page is not available");
    std::string out;
    out.reserve(input.size());
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        // Success, or a full buffer (E2BIG), just goes round again; any other stop leaves in
        // pointing at the byte iconv refused.
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A character the code page lacks: one '?' stands for its lead byte and all following
        // continuation bytes (10xxxxxx).
        if (towardsAnsi) {
            out += '?';
            std::size_t skip = 1;
            while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80)
                ++skip;
            in += skip;
            inLeft -= skip;
        } else {
            // An undefined code-page byte becomes the UTF-8 form of the Latin-1 character of that
            // value: 0x81 gives 0xC2 0x81.
            const auto byte = static_cast<unsigned char>(*in);
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string toAnsi(const std::string& utf8)
{
    return convert(utf8, "WINDOWS-1252", "UTF-8", true);
}

std::string fromAnsi(const std::string& ansi)
{
    return convert(ansi, "UTF-8", "WINDOWS-1252", false);
}

} // namespace broadbase
