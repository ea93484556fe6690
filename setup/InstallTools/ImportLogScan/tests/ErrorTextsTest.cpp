/*
 * Tests that error texts match as case-sensitive substrings within a line, and that texts from a
 * file replace the built-in ones even when the file gives none. It also tests loading a texts
 * file, with its line ends, Windows-1252 bytes and failures, and that the Windows-1252 codec
 * round-trips.
 */
#include "TestFiles.h"

#include "importlogscan/ErrorTexts.h"
#include "importlogscan/Windows1252.h"

#include <gtest/gtest.h>

using namespace importlogscan;
using importlogscan::testing::TestFiles;

// Letter case and spacing must match exactly; an empty line matches nothing.
TEST(ErrorTextsTest, BuiltInTextsMatchWithLetterCase)
{
    struct Case {
        const char* line;
        bool error;
    } cases[] = {
        {"[Broadbase][ODBC Broadbase Driver][Broadbase Server] ODBC error 42000", true},
        {"java.sql.SQLException: table not found", true},
        {"odbc error in lower case", false},
        {"ODBC Error with a capital E", false},
        {"sqlexception", false},
        {"ODBC  error", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsErrorLine(QString::fromLatin1(c.line), defaultErrorTexts()), c.error) << c.line;
    // With no texts at all, no line is an error.
    EXPECT_FALSE(IsErrorLine("ODBC error", {}));
}

// Naming a texts file is what switches off the built-in texts, not the file's content.
TEST(ErrorTextsTest, FileTextsReplaceTheBuiltInOnesEvenWhenThereAreNone)
{
    Globals globals;
    EXPECT_EQ(activeErrorTexts(globals), defaultErrorTexts());
    globals.errorTextsFile = "errors.txt";
    EXPECT_TRUE(activeErrorTexts(globals).isEmpty());
    globals.errorTexts = {"failed"};
    EXPECT_TRUE(IsErrorLine("load failed", activeErrorTexts(globals)));
    EXPECT_FALSE(IsErrorLine("ODBC error", activeErrorTexts(globals)));
}

TEST(ErrorTextsTest, LoadKeepsNonEmptyLinesAsReadWhateverTheLineEnds)
{
    TestFiles files;
    Globals globals;
    globals.errorTexts = {"left over"};
    // The file mixes CR LF, LF and a lone CR; empty lines are dropped, blanks around a text are
    // kept, and the earlier texts are replaced.
    globals.errorTextsFile = files.write("errors.txt", "first\r\n\r\n  with blanks  \nCR only\r\rFehler \xE4 \x80\n\nlast");
    ASSERT_TRUE(LoadErrorTexts(globals));
    EXPECT_EQ(globals.errorTexts,
              QStringList({"first", "  with blanks  ", "CR only", QString::fromUtf8("Fehler ä €"), "last"}));
}

TEST(ErrorTextsTest, FileOfEmptyLinesGivesNoTexts)
{
    TestFiles files;
    Globals globals;
    globals.errorTextsFile = files.write("errors.txt", "\r\n\n\r\r\n");
    ASSERT_TRUE(LoadErrorTexts(globals));
    EXPECT_TRUE(globals.errorTexts.isEmpty());
}

TEST(ErrorTextsTest, UnreadableFileSaysWhyAndLeavesNoTexts)
{
    TestFiles files;
    files.write("folder/inside.txt", "x");
    // A missing file and a directory both fail with a reason and clear the texts left from before.
    for (const QString& path : {files.path("missing.txt"), files.path("folder")}) {
        Globals globals;
        globals.errorTexts = {"left over"};
        globals.errorTextsFile = path;
        QString failure;
        EXPECT_FALSE(LoadErrorTexts(globals, &failure)) << path.toStdString();
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_TRUE(globals.errorTexts.isEmpty());
    }
}

// Each of the 256 bytes maps to one character and back to itself; 0x81 stays as the same code. A
// character outside the code page, here the snowman, makes toWindows1252 return no value.
TEST(ErrorTextsTest, Windows1252RoundTripsEveryByte)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(text[0x9F], QChar(0x178));
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_FALSE(toWindows1252(QString::fromUtf8("€ and ☃")).has_value());
}
