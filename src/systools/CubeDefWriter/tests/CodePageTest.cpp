#include "cubedefwriter/CodePage.h"

#include <gtest/gtest.h>

using namespace tqd;

TEST(CodePage, WritesWindows1252)
{
    EXPECT_EQ(toWindows1252(QStringLiteral("Café")), QByteArray("Caf\xE9"));
    EXPECT_EQ(toWindows1252(QStringLiteral("€ Währung")), QByteArray("\x80 W\xE4hrung"));
    EXPECT_EQ(toWindows1252(QStringLiteral("<a b=\"x\"/>\t")), QByteArray("<a b=\"x\"/>\t"));
}

TEST(CodePage, CharactersTheCodePageLacksBecomeCharacterReferences)
{
    EXPECT_EQ(toWindows1252(QStringLiteral("Main Δ warehouse")), QByteArray("Main &#916; warehouse"));
    EXPECT_EQ(toWindows1252(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x&#128512;y"));
}

TEST(CodePage, ReadsWhatItWritesBackUnchanged)
{
    QByteArray every;
    for (int byte = 1; byte < 256; ++byte)
        every.append(char(byte));
    EXPECT_EQ(toWindows1252(fromWindows1252(every)), every);
    EXPECT_EQ(fromWindows1252(QByteArray("\xE9\x80")), QStringLiteral("é€"));
}
