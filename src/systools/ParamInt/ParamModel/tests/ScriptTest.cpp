/*
 * Compares the scripts built by VYXProperties::TimeScript and VYXCluster::BBScript against golden
 * files and against single lines. The fixture pins the script clock to a fixed moment before each
 * test and clears it afterwards, so the timestamp line is reproducible. matchesGolden loads the
 * expected bytes from PARAMMODEL_GOLDEN_DIR and reports the first differing line. linesOf splits a
 * script on CRLF and checks that it ends with one and holds no stray CR or LF.
 */
#include "parammodel/ScriptClock.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace parammodel;

namespace {

// Reads one golden file whole. If the file cannot be opened, it records a non-fatal failure and
// returns an empty array, so the comparison that follows fails as well instead of the test
// stopping here.
QByteArray golden(const char* name)
{
    QFile file(QStringLiteral(PARAMMODEL_GOLDEN_DIR "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read golden file " << name;
    return file.readAll();
}

// Byte for byte; on a difference, names the first line that differs so that a failure reads well.
::testing::AssertionResult matchesGolden(const QString& script, const char* name)
{
    const QByteArray expected = golden(name);
    // The comparison is on the UTF-8 bytes, so line ends and any non-ASCII characters must match
    // exactly.
    const QByteArray actual = script.toUtf8();
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const QList<QByteArray> expectedLines = expected.split('\n');
    const QList<QByteArray> actualLines = actual.split('\n');
    for (qsizetype i = 0; i < std::max(expectedLines.size(), actualLines.size()); ++i) {
        const QByteArray e = i < expectedLines.size() ? expectedLines[i] : QByteArray("<none>");
        const QByteArray a = i < actualLines.size() ? actualLines[i] : QByteArray("<none>");
        if (e != a)
            return ::testing::AssertionFailure() << name << " line " << i + 1 << "\n  expected: [" << e.toStdString()
                                                 << "]\n  actual:   [" << a.toStdString() << "]";
    }
    return ::testing::AssertionFailure() << name << " differs";
}

QStringList linesOf(const QString& script)
{
    // A script must end with CRLF, so splitting always leaves an empty last element, which
    // removeLast drops. For example, "a\r\nb\r\n" splits into a, b and an empty string, leaving
    // two lines.
    EXPECT_TRUE(script.endsWith("\r\n"));
    QStringList lines = script.split("\r\n");
    lines.removeLast();
    // Any CR or LF still inside a line was not part of a CRLF pair.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << "bare line end";
    return lines;
}

void addSchema(VYXCluster& cluster, const QString& name, const QString& readDir, const QString& poolDir,
               bool selected)
{
    // The schema is added through the cluster's own list, so it appears in BBScript in the order
    // of the addSchema calls.
    auto schema = cluster.schemas()->Add(name);
    schema->setReadDir(readDir);
    schema->setFilePoolDir(poolDir);
    schema->setSelected(selected);
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test sees this fixed time. TearDown passes an empty function, which the stamp test
        // below shows brings back the computer's clock.
        setScriptClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    }
    void TearDown() override { setScriptClock({}); }
};

} // namespace

TEST_F(ScriptTest, TimeScriptWithTheDefaultsAndMonday)
{
    VYXProperties props;
    props.setFirstDayOfWeek("Monday");
    EXPECT_TRUE(matchesGolden(props.TimeScript(), "timescript_monday.txt"));
}

TEST_F(ScriptTest, TimeScriptWithNoFirstDayOfWeek)
{
    VYXProperties props;
    EXPECT_TRUE(matchesGolden(props.TimeScript(), "timescript_noday.txt"));
}

TEST_F(ScriptTest, TimeScriptSplitsTheDatesAndQuotesTheDayWordFourTimes)
{
    // In the first case, starts is split into 2010,03,15 and ends into 2020,11,30, and the day
    // word is upper-cased. In the second case, the empty start gives three empty pieces, and
    // "2005" gives the year with an empty month and day. In the call, the day's apostrophe appears
    // four times and its enclosing quotes twice, because the call sits inside a literal nested in
    // another literal; the comment line keeps the apostrophe single.
    const struct {
        const char* starts;
        const char* ends;
        const char* day;
        const char* comment;
        const char* call;
    } cases[] = {
        {"20100315", "20201130", "sunday", "// FDW: SUNDAY",
         "(SELECT * FROM GENERIC.TIMEEXTENDED2(2010,03,15,2020,11,30,''SUNDAY'')) TIME_TABLE )'"},
        {"", "2005", "Mon'day", "// FDW: MON'DAY",
         "(SELECT * FROM GENERIC.TIMEEXTENDED2(,,,2005,,,''MON''''DAY'')) TIME_TABLE )'"},
    };
    for (const auto& c : cases) {
        VYXProperties props;
        props.setTimeDimensionStarts(c.starts);
        props.setTimeDimensionEnds(c.ends);
        props.setFirstDayOfWeek(c.day);
        const QStringList lines = linesOf(props.TimeScript());
        // A time script has 29 lines for both cases, and index 27 holds the call.
        ASSERT_EQ(lines.size(), 29);
        EXPECT_EQ(lines[1], QStringLiteral("// TIMESTART: ") + c.starts);
        EXPECT_EQ(lines[2], QStringLiteral("// TIMEENDS: ") + c.ends);
        EXPECT_EQ(lines[3], c.comment);
        EXPECT_TRUE(lines[27].startsWith(c.call)) << lines[27].toStdString();
    }
}

// Plain and COM schemas mixed: the COM ones (in any case) come first, each group in list
// order; an unselected schema leaves nothing; the read directory with an apostrophe has it doubled
// in every literal; WHSCOM12 links through COM_LINK and the two-letter AB through _LINK.
TEST_F(ScriptTest, ClusterScriptPollsTheSelectedSchemasCommonOnesFirst)
{
    VYXCluster cluster;
    cluster.setClusterName("NIGHTLY");
    cluster.setUseFTP("NO");
    addSchema(cluster, "DWSALES", "/data/sales", "/pool/sales", true);
    addSchema(cluster, "OFF", "/data/off", "/pool/off", false);
    addSchema(cluster, "XcomY", "/data/o'brien", "", true);
    addSchema(cluster, "AB", "", "", true);
    addSchema(cluster, "WHSCOM12", "/data/com", "", true);
    EXPECT_TRUE(matchesGolden(cluster.BBScript(), "bbscript_poll.txt"));
}

TEST_F(ScriptTest, ClusterScriptFetchesByFTPWhenSwitchedOnThroughUseFTPInt)
{
    VYXCluster cluster;
    cluster.setClusterName("FTPDAY");
    // FTP is switched on through the integer setter, and the password's apostrophe checks quoting
    // in the FTP fetch.
    cluster.setUseFTPInt(1);
    cluster.setHostName("ftp.example.org");
    cluster.setUserName("loader");
    cluster.setPassWord("se'cret");
    cluster.setRemoteOs("UNIX");
    cluster.setInterVal(15);
    cluster.setTimeOut(120);
    addSchema(cluster, "DWORDERS", "/load/orders", "/pool/orders", true);
    addSchema(cluster, "WHSCOM12", "/load/com", "/pool/com", true);
    EXPECT_TRUE(matchesGolden(cluster.BBScript(), "bbscript_ftp.txt"));
}

TEST_F(ScriptTest, ClusterScriptWithoutASelectedSchemaHasEightLines)
{
    VYXCluster cluster;
    cluster.setClusterName("EMPTY1");
    // The only schema is unselected, so the golden script holds just the fixed part.
    addSchema(cluster, "WHSCOM12", "/data/com", "/pool/com", false);
    EXPECT_TRUE(matchesGolden(cluster.BBScript(), "bbscript_noschema.txt"));
}

TEST_F(ScriptTest, ClusterScriptReadsTheFTPSwitchInAnyCase)
{
    const struct {
        const char* useFtp;
        const char* fetch;
    } cases[] = {
        {"YES", "PollGetFTP("}, {"yes", "PollGetFTP("}, {"NO", "Poll("}, {"false", "Poll("}, {"", "Poll("},
    };
    for (const auto& c : cases) {
        VYXCluster cluster;
        cluster.setClusterName("C1");
        cluster.setUseFTP(c.useFtp);
        addSchema(cluster, "S", "/r", "/p", true);
        const QStringList lines = linesOf(cluster.BBScript());
        // Eight fixed lines plus fourteen for the single selected schema, whose first line, at
        // index 8, is the fetch call.
        ASSERT_EQ(lines.size(), 8 + 14) << c.useFtp;
        EXPECT_TRUE(lines[8].startsWith(QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.") + c.fetch))
            << c.useFtp << ": " << lines[8].toStdString();
        // UseFTPInt reads 1 exactly when the text switch chose FTP, so the two setters share one
        // state.
        EXPECT_EQ(cluster.UseFTPInt() == 1, QString(c.fetch) == "PollGetFTP(") << c.useFtp;
    }
}

TEST_F(ScriptTest, ClusterScriptIsStampedByTheScriptClock)
{
    VYXCluster cluster;
    cluster.setClusterName("C1");
    // The stamp is at index 4, written as yyyy-MM-dd HH:mm:ss after the 17-character prefix "//
    // Generated at: ".
    setScriptClock([] { return QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)); });
    EXPECT_EQ(linesOf(cluster.BBScript())[4], "// Generated at: 1999-12-31 23:59:58");

    setScriptClock({});
    // With the clock cleared, the stamp comes from the current time. The bound reaches two seconds
    // before the call, which allows for the stamp being cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString stamp = linesOf(cluster.BBScript())[4].mid(17);
    const QDateTime stamped = QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(stamped.isValid()) << stamp.toStdString();
    EXPECT_GE(stamped, before.addSecs(-1)) << "without a clock of its own, the computer's time";
}
