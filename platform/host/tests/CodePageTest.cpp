#include "host/CodePage.h"

#include <gtest/gtest.h>

using namespace host;

TEST(CodePageTest, EveryByteReadsAsOneCharacterAndWritesBack)
{
    QByteArray every;
    for (int byte = 0; byte < 256; ++byte)
        every.append(char(byte));
    const QString text = fromWindows1252(every);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81));  // unused by the code page
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    EXPECT_EQ(toWindows1252Exact(text), every);
    EXPECT_EQ(toWindows1252(text, Unmappable::QuestionMark), every);
}

TEST(CodePageTest, CharactersTheCodePageLacks)
{
    const QString text = QString::fromUtf8("€ Δ x\xF0\x9F\x98\x80y");
    EXPECT_EQ(toWindows1252(text, Unmappable::QuestionMark), QByteArray("\x80 ? x?y"));
    EXPECT_EQ(toWindows1252(text, Unmappable::CharacterReference), QByteArray("\x80 &#916; x&#128512;y"));
    EXPECT_FALSE(toWindows1252Exact(text).has_value());
}

TEST(CodePageTest, LinesEndAtCrLfLfOrCr)
{
    struct Case {
        QByteArray text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"", {}},
        {"\r\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList fromBytes;
        for (QByteArrayView line : splitLines(QByteArrayView(c.text)))
            fromBytes << QString::fromLatin1(line);
        EXPECT_EQ(fromBytes, c.lines);
        EXPECT_EQ(splitTextLines(QString::fromLatin1(c.text)), c.lines);
    }
}
