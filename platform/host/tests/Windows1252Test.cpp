// The code page in plain C++, as the stand-in server's tools use it: UTF-8 text and back.
#include "host/Windows1252.h"

#include <gtest/gtest.h>

using namespace host::windows1252;

TEST(Windows1252Test, EveryByteReadsAsOneCharacterAndWritesBackAsItself)
{
    std::string every;
    for (int byte = 0; byte < 256; ++byte)
        every += char(byte);
    const std::string text = toUtf8(every);
    EXPECT_EQ(fromUtf8(text), every);
    // The five bytes the code page leaves unused are the control characters of their value.
    const struct {
        char byte;
        const char* utf8;
    } cases[] = {
        {'\x81', "\xC2\x81"}, {'\x8D', "\xC2\x8D"}, {'\x8F', "\xC2\x8F"}, {'\x90', "\xC2\x90"}, {'\x9D', "\xC2\x9D"},
        {'\x80', "\xE2\x82\xAC"}, {'\x9F', "\xC5\xB8"}, {'\xE9', "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(std::string(1, c.byte)), c.utf8) << int(static_cast<unsigned char>(c.byte));
        EXPECT_EQ(fromUtf8(c.utf8), std::string(1, c.byte)) << int(static_cast<unsigned char>(c.byte));
    }
}

TEST(Windows1252Test, WhatTheCodePageLacksAndBrokenSequencesBecomeOneQuestionMarkEach)
{
    const struct {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"\xCE\x94x", "?x"},                 // a character the code page lacks
        {"\xC2\x80", "?"},                   // U+0080: byte 0x80 is the euro sign
        {"\xF0\x9F\x98\x80!", "?!"},         // beyond the Basic Multilingual Plane
        {"a\xE9z", "a?z"},                   // a Latin-1 byte is no UTF-8
        {"a\x80\x80z", "a?z"},               // a run of stray continuation bytes
        {"a\xE2\x82", "a?"},                 // cut at the end
        {"\xC0\xAF", "?"},                   // overlong
        {"\xED\xA0\x80", "?"},               // a surrogate
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromUtf8(c.utf8), std::string(c.bytes)) << c.utf8;
}
