/*
 * Tests the report module's helper functions. The first group covers the texts for storage modes,
 * aggregate functions and processing state, the megabyte size text under the default locale, and
 * key lookup in connection strings. The TempFolder fixture points TEMP at a fresh temporary
 * directory for each test, so MakeTempReportName, AppendLine, AppendLines and DeleteTempReport can
 * be checked just by listing that directory. The last tests cover folders named by arbitrary
 * bytes, opening a page through the desktop, centring a widget on the primary screen, and
 * locale-dependent date and time texts.
 */
#include "ReportFixture.h"

#include "BytesFolder.h"
#include "NameKinds.h"
#include "host/NativeNames.h"

#include "cubereports/FuncModule.h"
#include "cubereports/RegionalText.h"
#include "olap/OlapError.h"
#include "olap/OlapStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <limits>

using namespace cubereports;
using reportstest::ScopedEnv;

namespace {

// A store whose size is given, or whose size cannot be read.
class SizedStore : public olap::OlapStore {
public:
    explicit SizedStore(double bytes, bool fails = false) : bytes_(bytes), fails_(fails) {}
    QString Name() const override { return QStringLiteral("Sized"); }
    QString kindText() const override { return QStringLiteral("cube"); }
    int ClassType() const override { return olap::ClassTypeCube; }
    // With fails set this throws instead of returning bytes_, which lets the tests reach
    // SizeInMB's fallback text "0".
    double EstimatedSize() const override
    {
        if (fails_)
            throw olap::OlapError(olap::ErrorCode::NotSupported, QStringLiteral("no size"), QStringLiteral("test"));
        return bytes_;
    }

private:
    double bytes_;
    bool fails_;
};

// Members are built in declaration order, so dir exists before temp reads its path. They are
// destroyed in reverse, so TEMP is restored before the directory is removed.
class TempFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedEnv temp{"TEMP", QFile::encodeName(dir.path())};

    // Lists only regular files, sorted by name, so a count includes both a page and its tmp twin.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

TEST(ValueTexts, CodesGiveTheirTexts)
{
    // One code feeds both functions. Codes 4, 15 and -1 probe the edges: the storage text calls 15
    // ROLAP but 4 and -1 undeterminable, and the aggregate text gives NONE for 4, 15 and -1.
    const struct {
        int code;
        const char* storage;
        const char* function;
    } cases[] = {
        {0, "MOLAP", "SUM"},
        {1, "HOLAP", "COUNT"},
        {2, "Unable to determine", "MIN"},
        {3, "ROLAP", "MAX"},
        {4, "Unable to determine", "NONE"},
        {15, "ROLAP", "NONE"},
        {-1, "Unable to determine", "NONE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StorageModeText(c.code), QLatin1String(c.storage)) << c.code;
        EXPECT_EQ(AggregateFunctionText(c.code), QLatin1String(c.function)) << c.code;
    }
    // Only 0 reads "Not Processed"; both 1 and -7 read "Processed".
    EXPECT_EQ(ProcessedText(0), QStringLiteral("Not Processed"));
    EXPECT_EQ(ProcessedText(1), QStringLiteral("Processed"));
    EXPECT_EQ(ProcessedText(-7), QStringLiteral("Processed"));
}

TEST(ValueTexts, SizeInMegabytesUsesTheLocaleAndFallsBackToZero)
{
    // QLocale::setDefault is process-wide, so the current default is kept here and restored at the
    // end. EXPECT failures do not stop the test, so the restore still runs.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(SizeInMB(SizedStore(1048576)), QStringLiteral("1.00"));
    EXPECT_EQ(SizeInMB(SizedStore(0)), QStringLiteral("0.00"));
    // Worked number: (1048576 * 2048 + 5243) / 1048576 is about 2048.005, which gives "2048.01"
    // with two decimals. The C locale adds no thousands separator.
    EXPECT_EQ(SizeInMB(SizedStore(1048576.0 * 2048 + 5243)), QStringLiteral("2048.01"));  // no group separator
    // A size that throws and a NaN size both give the bare "0", unlike a real zero, which gives
    // "0.00".
    EXPECT_EQ(SizeInMB(SizedStore(0, true)), QStringLiteral("0"));
    EXPECT_EQ(SizeInMB(SizedStore(std::numeric_limits<double>::quiet_NaN())), QStringLiteral("0"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 1.5 MiB under the German locale shows a comma as the decimal sign.
    EXPECT_EQ(SizeInMB(SizedStore(1048576 * 1.5)), QStringLiteral("1,50"));
    QLocale::setDefault(previous);
}

TEST(ValueTexts, ConnectionStringValues)
{
    const QString sales = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=Sales");
    // Each case uses "=" between key and value and ";" between pairs. An empty expected value
    // covers a missing key, a key with no separator and a null connection string.
    const struct {
        QString connection;
        const char* key;
        const char* value;
    } cases[] = {
        {sales, "Data Source", "Sales"},
        {sales, "Provider", "MSDASQL.1"},
        {sales, "data source", "Sales"},          // letter case is ignored
        {sales, "Catalog", ""},                   // missing key
        {QStringLiteral("Provider;Data Source=X"), "Provider", "X"},  // the first "=" after the key
        {QStringLiteral("Data Source"), "Data Source", ""},           // no separator after the key
        {QStringLiteral("Data Source =  Sales  ;x=1"), "Data Source", "Sales"},  // blanks go
        {QString(), "Provider", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnStringValue(c.connection, QLatin1String(c.key), QStringLiteral("="), QStringLiteral(";")),
                  QLatin1String(c.value))
            << c.connection.toStdString() << " / " << c.key;
}

TEST(ValueTexts, IsArrayEmpty)
{
    EXPECT_TRUE(IsArrayEmpty(QStringList()));
    EXPECT_FALSE(IsArrayEmpty(QStringList{QStringLiteral("one")}));
    // The same function is checked on both a QStringList and a std::vector<int>.
    EXPECT_TRUE(IsArrayEmpty(std::vector<int>()));
}

// Two calls must give different names in TEMP. Each name is a "VYX…html" page that does not exist
// yet, beside an existing empty ".tmp" twin, so exactly two files remain.
TEST_F(TempFolder, TemporaryNamesAreNewPagesBesideTheirReservation)
{
    QString first;
    QString second;
    ASSERT_TRUE(MakeTempReportName(first));
    ASSERT_TRUE(MakeTempReportName(second));
    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        const QFileInfo page(name);
        EXPECT_EQ(page.absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(page.fileName().startsWith(QLatin1String("VYX"))) << name.toStdString();
        EXPECT_EQ(page.suffix(), QStringLiteral("html"));
        EXPECT_FALSE(page.exists());
        // The tmp twin reserves the name and is empty.
        const QString twin = name.left(name.size() - 4) + QStringLiteral("tmp");
        ASSERT_TRUE(QFileInfo::exists(twin));
        EXPECT_EQ(QFileInfo(twin).size(), 0);
    }
    EXPECT_EQ(files().size(), 2);
}

TEST_F(TempFolder, NamesInUseArePassedOver)
{
    // Names are handed out in turn; the next two are taken beforehand: one by an old page whose tmp
    // file is gone, one by a tmp file alone.
    QString name;
    ASSERT_TRUE(MakeTempReportName(name));
    // completeBaseName strips ".html"; mid(3) drops "VYX", and the rest is read as hexadecimal.
    const QString stem = QFileInfo(name).completeBaseName();  // VYXhhhh
    bool ok = false;
    const int number = stem.mid(3).toInt(&ok, 16);
    ASSERT_TRUE(ok) << stem.toStdString();
    auto nameOf = [&](int n, const char* extension) {
        // This mirrors the expected numbering. (n - 1) % 0xFFFF + 1 keeps numbers in 1..0xFFFF, so
        // n = 0x10000 wraps to 1, and the number is written as four zero-padded hex digits,
        // upper-cased.
        return dir.filePath(QStringLiteral("VYX%1.").arg((n - 1) % 0xFFFF + 1, 4, 16, QLatin1Char('0')).toUpper() +
                            QLatin1String(extension));
    };
    // Number + 1 gets a page with no twin and number + 2 gets a twin alone. The generator has to
    // pass over both, so the next name is number + 3.
    for (const QString& taken : {nameOf(number + 1, "html"), nameOf(number + 2, "tmp")}) {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QString next;
    ASSERT_TRUE(MakeTempReportName(next));
    EXPECT_EQ(next, nameOf(number + 3, "html"));
    // The passed-over page keeps its old content untouched.
    EXPECT_EQ(reportstest::readFile(nameOf(number + 1, "html")), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(nameOf(number + 1, "tmp")));  // the reservation was given back
}

TEST_F(TempFolder, AMissingFolderGivesNoName)
{
    QString name = QStringLiteral("unchanged");
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    // A plain file made here stands in for a TEMP that exists but is not a directory.
    QFile(file).open(QIODevice::WriteOnly);
    for (const QString& folder : {dir.filePath(QStringLiteral("absent")), file}) {
        // This inner ScopedEnv shadows the fixture's TEMP and restores it at the end of each
        // iteration.
        ScopedEnv temp("TEMP", QFile::encodeName(folder));
        EXPECT_FALSE(MakeTempReportName(name)) << folder.toStdString();
    }
    // On failure the out-parameter must be left as it was.
    EXPECT_EQ(name, QStringLiteral("unchanged"));
}

TEST_F(TempFolder, AFolderThatCannotBeWrittenGivesNoName)
{
    const QString readOnly = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If the folder is still writable after its write right is removed, the process ignores
    // permissions and the check cannot be made.
    const bool ignoresPermissions = QFileInfo(readOnly).isWritable();
    QString name = QStringLiteral("unchanged");
    if (!ignoresPermissions) {
        ScopedEnv unwritable("TEMP", QFile::encodeName(readOnly));
        EXPECT_FALSE(MakeTempReportName(name));
        EXPECT_EQ(name, QStringLiteral("unchanged"));
    }
    // Write permission is given back before any skip, so the skip cannot bypass the restore.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (ignoresPermissions)
        GTEST_SKIP() << "running with rights that ignore file permissions";
}

TEST_F(TempFolder, LinesEndInCrLfAndStayAscii)
{
    const QString page = dir.filePath(QStringLiteral("page.html"));
    AppendLine(page, QStringLiteral("<html>"));
    EXPECT_TRUE(AppendLines(page, {QStringLiteral("Café ü"), QStringLiteral("€ \U0001F600")}));
    AppendLine(page, QString());
    // Each line ends in CRLF and an empty string gives a bare CRLF. Non-ASCII characters become
    // decimal character references by code point: é 233, ü 252, € 8364, and the emoji one
    // reference, 128512.
    EXPECT_EQ(reportstest::readFile(page), QByteArray("<html>\r\nCaf&#233; &#252;\r\n&#8364; &#128512;\r\n\r\n"));
}

TEST_F(TempFolder, AppendingToAFileThatCannotBeOpenedLosesOnlyTheLine)
{
    const QString folderAsFile = dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(folderAsFile));
    // A directory at the page path cannot be opened as a file. AppendLine drops the line silently,
    // AppendLines reports false, and the directory is left as it is.
    AppendLine(folderAsFile, QStringLiteral("lost"));
    EXPECT_FALSE(AppendLines(folderAsFile, {QStringLiteral("lost")}));
    EXPECT_TRUE(QFileInfo(folderAsFile).isDir());
}

TEST_F(TempFolder, DeletingAPageTakesItsTwinAlong)
{
    QString page;
    ASSERT_TRUE(MakeTempReportName(page));
    // Writing one line creates the page beside its twin, giving two files, and DeleteTempReport
    // must remove both.
    AppendLine(page, QStringLiteral("x"));
    ASSERT_EQ(files().size(), 2);
    EXPECT_TRUE(DeleteTempReport(page));
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(TempFolder, DeletingAPageThatIsGoneFailsAndLeavesTheTwin)
{
    QString page;
    ASSERT_TRUE(MakeTempReportName(page));
    // A page that was never written cannot be deleted, so the call fails and only the twin
    // remains.
    EXPECT_FALSE(DeleteTempReport(page));
    EXPECT_EQ(files().size(), 1);
}

// A temporary folder named by any bytes serves the pages: the name is made, the page written and
// read back, and both files removed, all in that folder.
TEST(TempFolderNames, AFolderOfAnyNameServesThePages)
{
    // For each kind of name bytes, BytesFolder makes a folder with those bytes, and TEMP is set to
    // the raw bytes.
    for (const auto& kind : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind.kind);
        host::testsupport::BytesFolder files;
        const QByteArray folder = files.makeFolder(kind.bytes);
        ScopedEnv temp("TEMP", folder);
        QString page;
        ASSERT_TRUE(MakeTempReportName(page));
        const QByteArray pageBytes = host::encodeNativeName(page);
        ASSERT_TRUE(pageBytes.startsWith(folder + '/')) << pageBytes.toStdString();
        // The part of the page path after the folder is joined to kind.bytes to form the name
        // files.read is given.
        const QByteArray pageName = kind.bytes + pageBytes.mid(folder.size());
        AppendLine(page, QStringLiteral("<html>"));
        EXPECT_EQ(files.read(pageName), QByteArray("<html>\r\n"));
        EXPECT_TRUE(DeleteTempReport(page));
        // After deletion the folder must hold no names at all.
        EXPECT_EQ(host::testsupport::namesIn(folder), QList<QByteArray>{});
    }
}

TEST(Browser, OpensThroughTheDesktop)
{
    host::testsupport::RecordingDesktop desktop;
    EXPECT_TRUE(OpenInBrowser(QStringLiteral("/tmp/VYX1.html")));
    EXPECT_EQ(desktop.documents, QStringList{QStringLiteral("/tmp/VYX1.html")});
}

TEST(CenterForm, CentresAndKeepsInsideTheScreen)
{
    // A null widget is accepted.
    CenterForm(nullptr);  // nothing happens
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    QWidget small;
    small.resize(100, 60);
    CenterForm(&small);
    // Centres are compared within 2 pixels.
    EXPECT_NEAR(small.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(small.frameGeometry().center().y(), screen.center().y(), 2);

    QWidget large;
    large.resize(screen.width() + 200, screen.height() + 200);
    CenterForm(&large);
    // A widget larger than the screen is pinned to the screen's top-left corner.
    EXPECT_EQ(large.pos(), screen.topLeft());
}

TEST(RegionalText, DatesAndTimesFollowTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German locale gives a two-digit-year short date and a 24-hour time with seconds.
    EXPECT_EQ(regionalDateText(QDate(2024, 3, 31)), QStringLiteral("31.03.24"));
    EXPECT_EQ(regionalTimeText(QTime(18, 45, 7)), QStringLiteral("18:45:07"));
    QLocale::setDefault(previous);
}
