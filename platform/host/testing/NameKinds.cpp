/*
 * Lists sample file names, one for each kind of byte sequence a reading as text may alter, plus a
 * 255-byte name built from those kinds, and cuts a name so that a suffix still fits.
 */
#include "NameKinds.h"

#include <iterator>

namespace host::testsupport {

namespace {

constexpr qsizetype longestName = 255;

// 255 bytes of every kind at once, each kind whole: the longest name a folder holds.
QByteArray longName()
{
    const QByteArray pieces[] = {"caf\xE9", "x\x80y", "\xEF\xBB\xBF", "\xF0\x9F\x92\x80", "\xED\xA0\xBD",
                                 "\xC0\xAF", "\xE0\x80\xAF", "\xC3\xA9", "plain"};
    QByteArray name;
    // Adds whole pieces in turn, cycling back to the first, until the next would pass 255 bytes;
    // the 'n' padding then brings the name to exactly 255.
    for (qsizetype at = 0; name.size() + pieces[at].size() <= longestName; at = (at + 1) % std::size(pieces))
        name += pieces[at];
    return name + QByteArray(longestName - name.size(), 'n');
}

} // namespace

QList<NameKind> nameKinds()
{
    return {
        {"ASCII", "plain name"},
        {"a Latin-1 byte", "caf\xE9"},
        {"a lone continuation byte", "x\x80y"},
        {"a lead byte cut short", "\xC3" "("},
        {"a byte-order mark at the start", "\xEF\xBB\xBF" "bom"},
        {"a byte-order mark in the middle", "a\xEF\xBB\xBF" "b"},
        {"a byte-order mark at the end", "ab\xEF\xBB\xBF"},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        {"a character past U+FFFF", "a\xF0\x9F\x92\x80"},
        {"UTF-8 beside a Latin-1 byte", "\xC3\xA9\xE9"},
        {"an encoded first half of a surrogate pair", "\xED\xA0\xBD"},
        {"an encoded second half of a surrogate pair", "\xED\xB2\x80"},
        {"an encoded surrogate pair", "\xED\xA0\xBD\xED\xB2\x80"},
        {"an overlong slash of two bytes", "\xC0\xAF"},
        {"an overlong slash of three bytes", "\xE0\x80\xAF"},
        {"bytes never used in UTF-8", "\xFE\xFF"},
        {"255 bytes", longName()},
    };
}

QByteArray fittedName(const QByteArray& name, const QByteArray& suffix)
{
    // Cuts by bytes, so a multibyte sequence may be split. A 255-byte name with ".tmp" keeps its
    // first 251 bytes and ends at 255.
    return name.left(longestName - suffix.size()) + suffix;
}

} // namespace host::testsupport
