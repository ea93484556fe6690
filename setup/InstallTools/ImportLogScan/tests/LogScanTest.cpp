/*
 * Tests scanLogFile together with LogLinesModel, which shows its rows. It covers line ends,
 * Windows-1252 decoding, and each run of lines starting with an uppercase X becoming one marker
 * row. It also checks that error positions count list rows, and that errors are matched within
 * single lines in agreement with IsErrorLine. Further tests cover logs past 16-bit limits, lines
 * across and beyond the 1 MiB reads, clipping at shownLineLimit while still searching the whole
 * line, a bounded memory peak, unreadable paths, and the one size every row shares.
 */
#include "TestFiles.h"

#include "importlogscan/ErrorTexts.h"
#include "importlogscan/LogLinesModel.h"
#include "importlogscan/LogScan.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace importlogscan;
using importlogscan::testing::TestFiles;

namespace {

// The text of the single row that stands for a run of binary lines.
const QString marker = QStringLiteral("  .... Hiding BINARY part ");

// Keeps the scan's results, because the scan itself is moved into the model.
struct ScannedLog {
    QStringList rows;
    std::vector<int> errorRows;
    QByteArray longestLine;
    qint64 longestLength = 0;
    bool complete = false;
    QString failure;
};

// Scans bytes as a log and reads every row back through the list model, as the list shows them.
ScannedLog scanBytes(const QByteArray& bytes, const QStringList& errorTexts = defaultErrorTexts())
{
    TestFiles files;
    LogScan scan = scanLogFile(files.write("import.log", bytes), errorTexts);
    ScannedLog result;
    result.errorRows = scan.errorRows;
    result.longestLine = scan.longestLine;
    result.longestLength = scan.longestLength;
    result.complete = scan.complete;
    result.failure = scan.failure;
    LogLinesModel model;
    // The size hint does not matter here; only the rows' text is read back.
    model.setLog(std::move(scan), {});
    for (int row = 0; row < model.rowCount(); ++row)
        result.rows.append(model.data(model.index(row, 0)).toString());
    return result;
}

// What the list shows for a line of `length` times `c`, longer than it shows whole.
QString clipped(char c, qint64 length)
{
    // The first shownLineLimit characters, followed by a note with the line's full length.
    return QString(shownLineLimit, QLatin1Char(c)) + QStringLiteral(" ... [line clipped: %1 characters in all]").arg(length);
}

} // namespace

TEST(LogScanTest, LineEndsAreCrLfLfOrCr)
{
    struct Case {
        QByteArray bytes;
        QStringList rows;
    } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\r\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"last line without end", {"last line without end"}},
    };
    for (const Case& c : cases) {
        const ScannedLog log = scanBytes(c.bytes);
        EXPECT_TRUE(log.complete);
        EXPECT_EQ(log.rows, c.rows) << c.bytes.toStdString();
    }
}

TEST(LogScanTest, LinesAreReadAsWindows1252)
{
    const ScannedLog log = scanBytes("Gr\xFC\xDF \x80 \x93quoted\x94\r\n");
    EXPECT_EQ(log.rows, QStringList({QString::fromUtf8("Grüß € “quoted”")}));
}

TEST(LogScanTest, EachRunOfBinaryLinesBecomesOneMarker)
{
    // A lowercase x is not binary, a lone X is, and the empty line breaks the last run, so XBB
    // makes a second marker.
    const ScannedLog log = scanBytes("start\r\nX0102\r\nX0304\r\nX0506\r\nmiddle\r\nXAAAA\r\nx lower case\r\n"
                                     "X\r\n\r\nXBB\r\n");
    EXPECT_EQ(log.rows, QStringList({"start", marker, "middle", marker, "x lower case", marker, "", marker}));
}

TEST(LogScanTest, BinaryLinesAreNeitherSearchedNorMeasured)
{
    // The dump line holds an error text but is not searched. "middle line" and "longer line" are
    // both 11 characters, and the first is kept.
    const ScannedLog log = scanBytes("short\r\nXODBC error in a dump line that is longer than the others\r\n"
                                     "middle line\r\nlonger line\r\n");
    EXPECT_TRUE(log.errorRows.empty());
    EXPECT_EQ(log.longestLine, "middle line");  // the first of the longest
}

TEST(LogScanTest, ErrorPositionsAreListPositions)
{
    QByteArray bytes = "header\r\n";
    for (int i = 0; i < 50; ++i)
        bytes += "X00FF00FF\r\n";
    bytes += "ODBC error after the dump\r\nfine\r\nSQLException\r\n";
    const ScannedLog log = scanBytes(bytes);
    // File lines 51 and 53 (0-based) are list positions 2 and 4: the 50 dump lines are one row.
    EXPECT_EQ(log.errorRows, std::vector<int>({2, 4}));
    EXPECT_EQ(log.rows[2], "ODBC error after the dump");
}

TEST(LogScanTest, ErrorTextsMustLieWithinOneLine)
{
    // Rows 0 to 3 split texts across lines, row 5 is lowercase and row 6 is a binary marker; only
    // row 4 and the unterminated last line match.
    const ScannedLog log = scanBytes("ODBC\r\nerror\r\nSQLExc\neption\r\nxxODBC errorSQLException\r\n"
                                     "odbc error\r\nXSQLException\r\nends with SQLException");
    EXPECT_EQ(log.errorRows, std::vector<int>({4, 7}));
}

TEST(LogScanTest, FindsTheSameLinesAsIsErrorLine)
{
    // Several texts, some on neighbouring lines and some more than once in a line, so that the
    // remembered next occurrences are moved on in every way.
    const QStringList texts{"fail", "ERR", QString::fromUtf8("Überlauf"), "not in the log", "☃"};
    const QByteArray bytes = "fail fail\nERR\nnothing\n\xDC" "berlauf\nERR fail\nX fail\nfai\nl\nERR\n\n"
                             "\xFC" "berlauf\nlast fail";
    const ScannedLog log = scanBytes(bytes, texts);
    std::vector<int> expected;
    for (int row = 0; row < log.rows.size(); ++row) {
        // Marker rows are skipped, because binary lines never count as errors.
        if (log.rows[row] != marker && IsErrorLine(log.rows[row], texts))
            expected.push_back(row);
    }
    EXPECT_EQ(log.errorRows, expected);
    EXPECT_EQ(log.errorRows, std::vector<int>({0, 1, 3, 4, 8, 11}));
}

TEST(LogScanTest, AnEmptyListOfTextsFindsNoErrors)
{
    const ScannedLog log = scanBytes("ODBC error\r\nSQLException\r\n", {});
    EXPECT_TRUE(log.errorRows.empty());
}

TEST(LogScanTest, LongLogsAreScannedToTheirEnd)
{
    // Past every 16-bit limit: rows, error lines and the length of one line.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += i % 2 == 0 ? "SQLException " + QByteArray::number(i) + "\n" : QByteArray("ok\n");
    bytes += QByteArray(40000, 'a') + " ODBC error\n";
    const ScannedLog log = scanBytes(bytes);
    EXPECT_TRUE(log.complete);
    ASSERT_EQ(log.rows.size(), 70001);
    ASSERT_EQ(log.errorRows.size(), 35001u);
    // The last error is the 40011-character line, at row 70000.
    EXPECT_EQ(log.errorRows[35000], 70000);
    EXPECT_EQ(log.errorRows[34999], 69998);
    EXPECT_EQ(log.longestLine.size(), 40011);
    EXPECT_EQ(log.longestLength, 40011);
    EXPECT_EQ(log.rows[69998], "SQLException 69998");
}

TEST(LogScanTest, RowsPastTheFirstBlockOfOffsets)
{
    TestFiles files;
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes += QByteArray::number(i) + '\n';
    LogLinesModel model;
    model.setLog(scanLogFile(files.write("import.log", bytes), defaultErrorTexts()), {});
    ASSERT_EQ(model.rowCount(), 300000);
    // Rows on either side of 262144, and the last row.
    for (int row : {0, 262143, 262144, 299999})
        EXPECT_EQ(model.lineText(row), QString::number(row));
}

TEST(LogScanTest, LinesAcrossReadsStayWhole)
{
    // The log is read a mebibyte at a time: an error text split between the first two reads, a
    // CR LF split between the second and the third, and a line longer than one read.
    constexpr int readSize = 1 << 20;
    // The first line is readSize + 5 long, and its error text starts 5 bytes before the first
    // read's end.
    QByteArray bytes = QByteArray(readSize - 5, 'c') + "ODBC error\r\n";
    // The CR is the last byte of the second read and the LF the first byte of the third, leaving
    // readSize - 8 'a' characters.
    bytes += QByteArray(2 * readSize - 1 - bytes.size(), 'a') + "\r\n";
    bytes += "b\r\n";
    bytes += QByteArray(3 * readSize, 'd') + "SQLException\r\n";
    bytes += "end";
    const ScannedLog log = scanBytes(bytes);
    ASSERT_EQ(log.rows.size(), 5);
    EXPECT_EQ(log.rows[0], clipped('c', readSize + 5));
    EXPECT_EQ(log.rows[1], clipped('a', readSize - 8));
    EXPECT_EQ(log.rows[2], "b");
    EXPECT_EQ(log.rows[3], clipped('d', 3 * readSize + 12));
    EXPECT_EQ(log.rows[4], "end");
    EXPECT_EQ(log.errorRows, std::vector<int>({0, 3}));
    EXPECT_EQ(log.longestLength, 3 * readSize + 12);
    // longestLine keeps only the first shownLineLimit bytes, while longestLength has the whole
    // length.
    EXPECT_EQ(log.longestLine, QByteArray(shownLineLimit, 'd'));
}

TEST(LogScanTest, LinesLongerThanTheListShowsAreClippedButSearchedWhole)
{
    constexpr qsizetype readSize = qsizetype(1) << 20;
    struct Case {
        const char* what;
        QByteArray line;
        bool error;
    };
    // The last two cases sit one character over and exactly at the limit: only the first is
    // clipped.
    const Case cases[] = {
        {"error text at the end of a long line", QByteArray(3 * readSize, 'a') + " ODBC error", true},
        {"error text across the first part's end", QByteArray(readSize - 4, 'a') + "ODBC error" + QByteArray(9000, 'a'), true},
        {"error text across a later part's end", QByteArray(2 * readSize - 9, 'a') + "SQLException" + QByteArray(99, 'a'), true},
        {"no error text", QByteArray(2 * readSize + 7, 'a'), false},
        {"just longer than the list shows", "ODBC error" + QByteArray(shownLineLimit - 9, 'a'), true},
        {"just as long as the list shows", "ODBC error" + QByteArray(shownLineLimit - 10, 'a'), true},
    };
    for (const Case& c : cases) {
        // Each line is tried with CR LF, with LF, and as the last line with no end.
        for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n"), QByteArray()}) {
            const QByteArray after = lineEnd.isEmpty() ? QByteArray() : "next" + lineEnd;
            const ScannedLog log = scanBytes("first\r\n" + c.line + lineEnd + after);
            SCOPED_TRACE(std::string(c.what) + ", line end " + lineEnd.toHex().toStdString());
            ASSERT_EQ(log.rows.size(), lineEnd.isEmpty() ? 2 : 3);
            EXPECT_EQ(log.rows[1], shownLineText(c.line, c.line.size()));
            EXPECT_EQ(log.rows[1].size(), c.line.size() > shownLineLimit
                                               ? shownLineLimit + QStringLiteral(" ... [line clipped: %1 characters in all]")
                                                                      .arg(c.line.size())
                                                                      .size()
                                               : c.line.size());
            EXPECT_EQ(log.errorRows, c.error ? std::vector<int>{1} : std::vector<int>{});
            EXPECT_EQ(log.longestLength, c.line.size());
            EXPECT_EQ(log.longestLine, c.line.first(std::min(c.line.size(), shownLineLimit)));
            if (!lineEnd.isEmpty()) {
                EXPECT_EQ(log.rows[2], "next");
            }
        }
    }
}

TEST(LogScanTest, ALongBinaryLineIsOneMarkerAndNeverAnError)
{
    // The binary line runs over two reads and still stays one marker with its text unsearched;
    // longestLength 5 comes from "after".
    const ScannedLog log = scanBytes("X01\r\nX" + QByteArray(2 * (1 << 20), 'b') + "ODBC error\r\nX02\r\nafter\r\n");
    EXPECT_EQ(log.rows, (QStringList{marker, "after"}));
    EXPECT_TRUE(log.errorRows.empty());
    EXPECT_EQ(log.longestLength, 5);
}

// The scan holds a few MiB of the log at a time, however long its lines are: a child process scans
// a log of one 96 MiB line and says how much its peak memory grew.
TEST(LogScanTest, MemoryDoesNotGrowWithTheLengthOfALine)
{
    TestFiles files;
    const QByteArray line(96 << 20, 'a');
    const QString log = files.write("long.log", line + " ODBC error\r\n");
    // The child measures the growth of its own peak resident size; ru_maxrss is in KiB, so
    // dividing by 1024 gives MiB.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const LogScan scan = scanLogFile(log, defaultErrorTexts());
        rusage after {};
        ::getrusage(RUSAGE_SELF, &after);
        const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        const bool right = scan.complete && scan.errorRows == std::vector<int>{0};
        ::_exit(right ? int(std::min(grownMiB, 100L)) : 255);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 255) << "the scan did not find the error line";
    EXPECT_LT(WEXITSTATUS(status), 16) << "peak memory grew by " << WEXITSTATUS(status) << " MiB";
}

TEST(LogScanTest, UnreadableLogSaysWhy)
{
    TestFiles files;
    files.write("folder/inside.log", "x");
    // A missing file and a directory both give an incomplete scan with a reason and no rows.
    for (const QString& path : {files.path("missing.log"), files.path("folder")}) {
        LogScan scan = scanLogFile(path, defaultErrorTexts());
        EXPECT_FALSE(scan.complete) << path.toStdString();
        EXPECT_FALSE(scan.failure.isEmpty());
        EXPECT_EQ(scan.rows.size(), 0);
    }
}

TEST(LogScanTest, ModelRowsShareOneSize)
{
    TestFiles files;
    LogLinesModel model;
    model.setLog(scanLogFile(files.write("import.log", "one\ntwo\n"), defaultErrorTexts()), QSize(640, 13));
    ASSERT_EQ(model.rowCount(), 2);
    // Every row reports the size given to setLog; lineText past the last row gives an empty
    // string, and EditRole has no data.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::SizeHintRole).toSize(), QSize(640, 13));
    EXPECT_EQ(model.lineText(1), "two");
    EXPECT_EQ(model.lineText(2), "");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
}
