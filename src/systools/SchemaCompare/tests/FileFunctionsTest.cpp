// Files and folders: existence, text files in the Windows-1252 code page, the folder size text.
#include "FileFunctions.h"

#include "EngineTestSupport.h"

#include "host/Error.h"
#include "ScriptedMessageBoxes.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using enginetest::fileBytes;
using enginetest::putFile;
using enginetest::TempArea;

// Google Test builds a new fixture for each test, so each test gets its own TempArea.
class FileFunctions : public ::testing::Test {
protected:
    TempArea area;
};

// Worked: 1150 bytes is 1.15 Kb, and the half goes to the even 2, giving "1.2 Kb". 1050 bytes is
// 1.05 Kb, and the half goes to the even 0, shown as "1 Kb" without ".0". The unit changes only
// above 1000, so 1000 stays "1000 bytes" and 1000000 is still "1000 Kb".
TEST_F(FileFunctions, SizeTextRoundsToTenthsWithHalvesToTheEvenNeighbour)
{
    // The default locale is saved here and set back at the end, since SizeText takes its decimal
    // sign from it and later tests must not run under German.
    const QLocale previous;
    // The C locale makes the decimal sign ".", so the expected texts below do not depend on the
    // machine.
    QLocale::setDefault(QLocale::c());
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},          {1000, "1000 bytes"},    {1001, "1 Kb"},         {1050, "1 Kb"},
        {1150, "1.2 Kb"},        {999949, "999.9 Kb"},    {1000000, "1000 Kb"},   {1000001, "1 Mb"},
        {1450000, "1.4 Mb"},     {1550000, "1.6 Mb"},     {5000000000LL, "5000 Mb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SizeText(1150), QStringLiteral("1,2 Kb"));
    // Worked: 12345678 bytes is 12.345678 Mb, rounded to 12.3 and printed with the German comma.
    EXPECT_EQ(SizeText(12345678), QStringLiteral("12,3 Mb")); // no group separator
    QLocale::setDefault(previous);
}

TEST_F(FileFunctions, FolderSizeCountsEveryFileBelowAndIsEmptyForAMissingFolder)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    const QString folder = area.folder(QStringLiteral("sized"));
    putFile(folder + QStringLiteral("/a"), QByteArray(600, 'a'));
    putFile(folder + QStringLiteral("/deep/er/b"), QByteArray(550, 'b'));
    // Worked: 600 + 550 = 1150 bytes, counted through two folder levels, gives "1.2 Kb".
    EXPECT_EQ(FolderSizeText(folder), QStringLiteral("1.2 Kb"));
    // Hidden files count; links are neither counted nor followed.
    putFile(folder + QStringLiteral("/.hidden/c"), QByteArray(100, 'c'));
    const QString elsewhere = area.folder(QStringLiteral("elsewhere"));
    putFile(elsewhere + QStringLiteral("/big"), QByteArray(5000, 'x'));
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/linked folder")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/big"), folder + QStringLiteral("/deep/linked file")));
    // Now 1250 bytes count with c included, and 1.25 goes to the even 1.2, so the text stays the
    // same. Following either link would add at least 5000 bytes.
    EXPECT_EQ(FolderSizeText(folder), QStringLiteral("1.2 Kb"));
    putFile(folder + QStringLiteral("/.hidden/d"), QByteArray(100, 'd'));
    // 1350 bytes gives 1.35, which goes to 1.4. Without the hidden folder the total would be 1150,
    // shown as "1.2 Kb", so this line proves hidden files are counted.
    EXPECT_EQ(FolderSizeText(folder), QStringLiteral("1.4 Kb"));
    // A missing folder gives an empty text, not "0 bytes" and not an error.
    EXPECT_EQ(FolderSizeText(area.file(QStringLiteral("missing"))), QString());
    QLocale::setDefault(previous);
}

// Each line break comes back as "\r\n", whether the file used "\n", "\r" or "\r\n". Only the very
// last break is dropped, so a file ending in an empty line keeps one "\r\n".
TEST_F(FileFunctions, ReadTextFileDropsLeadingEmptyLinesKeepsLaterOnesAndEndsWithoutALineBreak)
{
    const struct {
        QByteArray content;
        QString text;
    } cases[] = {
        {"\r\n\r\nA\r\n", "A"},
        {"A\r\n\r\nB", "A\r\n\r\nB"},
        {"A\nB\n", "A\r\nB"},            // files written on this system
        {"A\rB\r\n\r\n", "A\r\nB\r\n"},  // a last empty line stays
        {"", ""},
        {"caf\xe9", QStringLiteral("caf\u00e9")},
    };
    const QString file = area.file(QStringLiteral("read.txt"));
    for (const auto& c : cases) {
        putFile(file, c.content);
        EXPECT_EQ(ReadTextFile(file), c.text) << c.content.toStdString();
    }
    // A missing file throws host::Error rather than reading as empty.
    EXPECT_THROW(ReadTextFile(area.file(QStringLiteral("missing.txt"))), host::Error);
}

TEST_F(FileFunctions, WriteTextFileAddsOneLineBreakAndWritesTheCodePage)
{
    const QString file = area.file(QStringLiteral("written.txt"));
    // In Windows-1252, "é" is 0xE9 and "€" is 0x80. U+0100 has no byte there and is written as
    // "?".
    WriteTextFile(file, QStringLiteral("caf\u00e9 \u20ac \u0100"));
    EXPECT_EQ(fileBytes(file), QByteArray("caf\xe9 \x80 ?\r\n"));
    WriteTextFile(file, QString());
    EXPECT_EQ(fileBytes(file), QByteArray("\r\n"));
    EXPECT_THROW(WriteTextFile(area.file(QStringLiteral("no/such/folder/x.txt")), QStringLiteral("x")), host::Error);
    // 0x81 has no character in Windows-1252, yet FromAnsi keeps it as U+0081 instead of dropping
    // it.
    EXPECT_EQ(FromAnsi(QByteArray("\x81\x80")), QStringLiteral("\u0081\u20ac")); // nothing is dropped
}

TEST_F(FileFunctions, ATextEndingWithItsOwnLineBreakIsWrittenWithoutAnEmptyLineAfterIt)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"select 1;\nselect 2;\n", "select 1;\r\nselect 2;\r\n"},
        {"select 1;\r\nselect 2;\r\n", "select 1;\r\nselect 2;\r\n"},
        {"select 1;\rselect 2;", "select 1;\r\nselect 2;\r\n"},
        {"select 1;\n\n", "select 1;\r\n\r\n"}, // only the last line's own line break goes
        {"\nselect 1;", "\r\nselect 1;\r\n"},
        {"", "\r\n"},
        {"\n", "\r\n"},
    };
    const QString file = area.file(QStringLiteral("lines.txt"));
    for (const auto& c : cases) {
        // The written bytes show that TextAsLines turns each break into "\r\n" and removes only
        // the final one, so WriteTextFile's own "\r\n" ends the file exactly once. A lone "\n"
        // becomes an empty text, written as just "\r\n".
        WriteTextFile(file, TextAsLines(QString::fromLatin1(c.text)));
        EXPECT_EQ(fileBytes(file), QByteArray(c.written)) << c.text;
    }
}

TEST_F(FileFunctions, ExistenceEmptinessAndPathPieces)
{
    const QString file = area.file(QStringLiteral("f.txt"));
    putFile(file, "");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(IsEmptyFile(file));
    // FileExists is false for a folder and FolderExists is false for a file, so neither one is a
    // plain test that the path exists.
    EXPECT_FALSE(FileExists(area.path()));           // a folder is no file
    EXPECT_FALSE(FileExists(area.file(QStringLiteral("none"))));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FolderExists(area.path()));
    EXPECT_FALSE(FolderExists(file));
    // IsEmptyFile throws for a missing file instead of answering true or false.
    EXPECT_THROW(IsEmptyFile(area.file(QStringLiteral("none"))), host::Error);
    putFile(file, "x");
    EXPECT_FALSE(IsEmptyFile(file));

    EXPECT_EQ(ParentFolder(QStringLiteral("/a/b/c")), QStringLiteral("/a/b"));
    // A bare name has no parent folder: the result is empty, not ".".
    EXPECT_EQ(ParentFolder(QStringLiteral("name")), QString());
    EXPECT_EQ(FileNameOf(QStringLiteral("/a/b/report.txt")), QStringLiteral("report.txt"));
    EXPECT_EQ(FileNameOf(QStringLiteral("report.txt")), QStringLiteral("report.txt"));
    const QString folder = area.folder(QStringLiteral("Original"));
    // The trailing "/" and any ".." are resolved before the last name is taken. A path that does
    // not exist throws, as checked just below.
    EXPECT_EQ(FolderName(folder + QStringLiteral("/")), QStringLiteral("Original"));
    EXPECT_EQ(FolderName(folder + QStringLiteral("/../Original")), QStringLiteral("Original"));
    EXPECT_THROW(FolderName(area.file(QStringLiteral("none"))), host::Error);
}

TEST_F(FileFunctions, FoldersAreMadeWithTheirParentsAndRemovedWithTheirContents)
{
    const QString deep = area.file(QStringLiteral("x/y/z"));
    // One call makes x, x/y and x/y/z. RemoveFolder then deletes x even though a file lies inside
    // it.
    EXPECT_TRUE(CreateFolderPath(deep));
    putFile(deep + QStringLiteral("/f"), "content");
    RemoveFolder(area.file(QStringLiteral("x")));
    EXPECT_FALSE(FolderExists(area.file(QStringLiteral("x"))));

    const QString blocker = area.file(QStringLiteral("blocker"));
    putFile(blocker, "a file where a folder should go");
    // A file stands where a folder must be made, so creation fails. The scripted message box is
    // expected to carry this text, and the call returns false.
    host::testsupport::ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Cannot create directory ") + blocker + QStringLiteral("/sub"));
    EXPECT_FALSE(CreateFolderPath(blocker + QStringLiteral("/sub")));
}

TEST_F(FileFunctions, TheLineReaderIsAtTheEndRightAfterTheLastLine)
{
    const QString file = area.file(QStringLiteral("lines.txt"));
    putFile(file, "one\r\ntwo\r\n");
    TextFileReader reader(file);
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("one"));
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), QStringLiteral("two"));
    // AtEnd turns true as soon as the last line has been read, without a further empty read. One
    // more ReadLine then throws.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_THROW(reader.ReadLine(), host::Error);
}

} // namespace
