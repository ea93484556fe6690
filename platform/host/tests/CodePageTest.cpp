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

// Characters next to the code page's edges, and halves of surrogate pairs, which stand for no
// character and are written as the replacement character.
TEST(CodePageTest, CharactersAtTheEdges)
{
    const struct {
        QString text;
        QByteArray questionMark;
        QByteArray reference;
    } cases[] = {
        {QString(QChar(0)) + u'a', QByteArray("\0a", 2), QByteArray("\0a", 2)},
        {QString(QChar(0x80)), "?", "&#128;"},      // byte 0x80 is the euro sign, not U+0080
        {QString(QChar(0x9D)), "\x9D", "\x9D"},    // unused byte: the control character of its value
        {QString(QChar(0x0178)), "\x9F", "\x9F"},
        {QString(QChar(0xFFFD)), "?", "&#65533;"},
        {QString(QChar(0xD83D)) + u'x', "?x", "&#65533;x"},  // a high half alone
        {u'x' + QString(QChar(0xDE00)), "x?", "x&#65533;"},  // a low half alone
        {QString(QChar(0xDE00)) + QChar(0xD83D), "??", "&#65533;&#65533;"},  // halves the wrong way round
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toWindows1252(c.text, Unmappable::QuestionMark), c.questionMark) << c.reference.toStdString();
        EXPECT_EQ(toWindows1252(c.text, Unmappable::CharacterReference), c.reference) << c.reference.toStdString();
    }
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
