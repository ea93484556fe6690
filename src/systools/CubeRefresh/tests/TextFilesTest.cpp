/*
 * Checks the text helpers used to write the tool's files. toAnsi and fromAnsi convert between
 * QString and Windows-1252 bytes, and splitLines breaks text at any line end. LogFile appends CR
 * LF lines to a file, either through an open instance or through the static appendLine, and
 * reports why a write failed. StampClock puts the locale's short date and a time with seconds in
 * front of a message. The LogFile tests work in a QTemporaryDir, so their files are removed when
 * each test ends.
 */
#include "AnsiText.h"
#include "LogFile.h"
#include "TimeStamp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cuberefresh;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the comparison
// instead of the test stopping.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(AnsiText, WritesWindows1252AndAQuestionMarkForWhatItLacks)
{
    EXPECT_EQ(toAnsi(QStringLiteral("Caf\u00e9 & 'Tr\u00fcffel' \u20ac")), QByteArray("Caf\xe9 & 'Tr\xfc"
                                                                                      "ffel' \x80"));
    // Each of the two characters outside the code page becomes one '?', and the rest is kept.
    EXPECT_EQ(toAnsi(QStringLiteral("\u65e5\u672c x")), QByteArray("?? x"));
    // The emoji takes two UTF-16 units in a QString, yet only one '?' is expected, so toAnsi
    // replaces whole code points, not units.
    EXPECT_EQ(toAnsi(QString::fromUcs4(U"\U0001F600!")), QByteArray("?!"));
}

TEST(AnsiText, ReadsEveryByte)
{
    // 0x80 reads as the euro sign and 0x9F as Y with diaeresis, as the code page defines them.
    EXPECT_EQ(fromAnsi(QByteArray("Caf\xe9 \x80 \x9f")), QStringLiteral("Caf\u00e9 \u20ac \u0178"));
    // The bytes Windows-1252 leaves undefined still come back as characters, not lost.
    EXPECT_EQ(fromAnsi(QByteArray("a\x81"
                                  "b\x9d")),
              QStringLiteral("a\u0081b\u009d"));
    // Holds bytes 1 through 255, which makes 255 entries.
    const QByteArray all = [] {
        QByteArray bytes;
        for (int b = 1; b < 256; ++b)
            bytes.append(char(b));
        return bytes;
    }();
    // Only the size is compared: every byte must become exactly one character and then exactly one
    // byte again, undefined ones included.
    EXPECT_EQ(toAnsi(fromAnsi(all)).size(), all.size());
}

// A line end at the very end adds no empty last line. "\r\r\n" gives two empty lines: one for the
// lone CR and one for the CR LF. An empty string gives no lines, and blanks inside a line are
// kept.
TEST(AnsiText, SplitsLinesAtEveryKindOfLineEnd)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\r\nb\rc\nd"), {"a", "b", "c", "d"}},
        {QStringLiteral("a\r\n"), {"a"}},
        {QStringLiteral("a\r\n\r\n   \r\nb"), {"a", "", "   ", "b"}},
        {QStringLiteral("\r\r\n"), {"", ""}},
        {QString(), {}},
        {QStringLiteral(" x "), {" x "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << qPrintable(c.text);
}

// The file already holds a line before LogFile opens it, so the expected bytes prove that open
// appends rather than truncates.
TEST(LogFile, AppendsCrLfLinesInTheAnsiCodePageAndKeepsWhatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    {
        // The inner scope closes this QFile before LogFile opens the same path.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\r\n");
    }
    LogFile log;
    ASSERT_TRUE(log.open(path));
    EXPECT_TRUE(log.writeLine(QStringLiteral("Caf\u00e9")));
    // Written through at once: another reader sees the line while the log is still open.
    EXPECT_EQ(readAll(path), QByteArray("earlier run\r\nCaf\xe9\r\n"));
    log.close();
    // Once closed, writeLine reports failure instead of reopening the file.
    EXPECT_FALSE(log.writeLine(QStringLiteral("after closing")));
    // The static appendLine opens, writes and closes by itself, and it still appends after the
    // earlier lines.
    EXPECT_TRUE(LogFile::appendLine(path, QStringLiteral("one more")));
    EXPECT_EQ(readAll(path), QByteArray("earlier run\r\nCaf\xe9\r\none more\r\n"));
}

TEST(LogFile, ReportsWhyAFileCannotBeWritten)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/log.txt"));
    QString error;
    // A parent folder that does not exist makes appendLine fail and fill in the error text.
    EXPECT_FALSE(LogFile::appendLine(missingFolder, QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(LogFile::canAppend(missingFolder));
    // A directory path cannot be appended to.
    EXPECT_FALSE(LogFile::canAppend(dir.path()));

    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    // canAppend creates a file that did not exist, and it leaves that file empty.
    EXPECT_TRUE(LogFile::canAppend(fresh));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(QFile(fresh).size(), 0);

    // Writes to /dev/full fail while opening it succeeds, so this case shows writeLine reporting
    // the error. It runs only where the device exists.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        LogFile full;
        ASSERT_TRUE(full.open(QStringLiteral("/dev/full")));
        EXPECT_FALSE(full.writeLine(QStringLiteral("x")));
        EXPECT_FALSE(full.errorString().isEmpty());
    }
}

TEST(TimeStamp, WritesTheShortDateAndTheTimeWithSecondsOfTheLocale)
{
    // Pinned through clock.now, so each stamp can be compared with a fixed text, e.g. "3/5/24
    // 2:07:09 PM Done" for the United States.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct {
        QLocale locale;
        QString stamp;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("3/5/24 2:07:09 PM Done")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("05.03.24 14:07:09 Done")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("05/03/2024 14:07:09 Done")},
    };
    for (const auto& c : cases) {
        StampClock clock;
        clock.now = [&] { return moment; };
        clock.locale = c.locale;
        EXPECT_EQ(clock.stamp(QStringLiteral("Done")), c.stamp) << qPrintable(c.locale.name());
    }
}

// Whatever the locale's time pattern is, the derived format must include seconds, must not end in
// a space, and must not render a time zone name.
TEST(TimeStamp, TheTimeFormatAlwaysHasSecondsAndNoTimeZone)
{
    for (const QLocale& locale : {QLocale(QLocale::C), QLocale(QLocale::Japanese), QLocale(QLocale::French)}) {
        const QString format = timeFormatWithSeconds(locale);
        EXPECT_TRUE(format.contains(QLatin1Char('s'))) << qPrintable(locale.name());
        EXPECT_FALSE(format.endsWith(QLatin1Char(' '))) << qPrintable(locale.name());
        EXPECT_FALSE(locale.toString(QTime(1, 2, 3), format).contains(QLatin1String("UTC")));
    }
}
