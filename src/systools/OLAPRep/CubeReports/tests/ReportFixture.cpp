/*
 * Supplies the shared test support. ScopedEnv sets an environment variable and restores it, and
 * Repository writes server JSON files under a temporary root named by an environment variable.
 * ModalScript replaces the modal handler with a queue of expected forms and their actions.
 * ReportTest redirects settings, TEMP, time zone, locale and report clock, then loads the fixture
 * server. The dialog helpers drive frmInfo through its child widget names, and expectMatchesGolden
 * compares a page with a golden file line by line.
 */
#include "ReportFixture.h"

#include "cubereports/ModalShow.h"
#include "cubereports/RegionalText.h"
#include "cubereports/ReportSettings.h"
#include "cubereports/frmInfo.h"
#include "cubereports/frmMain.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTreeWidget>
#include <ctime>

namespace reportstest {

// had_ is read separately because qgetenv returns empty both for an unset variable and for one set
// to an empty value.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), previous_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was unset before is unset again rather than left empty.
    if (had_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}

// The store root variable points at this repository's temporary folder for as long as the
// repository lives.
Repository::Repository() : env_("QUORVYX_OLAP_ROOT", QFile::encodeName(dir_.path())) {}

void Repository::write(const QString& server, const QString& fileName, const QByteArray& json)
{
    // Each server gets its own subfolder. A failed ASSERT here only returns from write, and the
    // test goes on.
    QDir(dir_.path()).mkpath(server);
    QFile file(QDir(dir_.path()).filePath(server + u'/' + fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}

void Repository::remove(const QString& server, const QString& fileName)
{
    // The result is ignored, so removing a file that is not there is no error.
    QFile::remove(QDir(dir_.path()).filePath(server + u'/' + fileName));
}

// Writes three database files with numeric prefixes. The first has only a name. The second has
// edge cases: names with &, < and ', user lists with empty entries, a disabled level, an internal
// measure, a lower-case "create member" command and a role spelled "READERS". The third uses
// non-ASCII names.
void writeFixtureServer(Repository& repository, const QString& server)
{
    repository.write(server, QStringLiteral("00-nothing.json"), R"json({ "name": "Nothing" })json");
    repository.write(server, QStringLiteral("01-retail.json"), R"json({
  "name": "Retail & Co",
  "dataSources": [
    { "name": "DW", "connectionString": "Provider=MSDASQL.1;Persist Security Info=False;Data Source=RetailDW" }
  ],
  "roles": [
    { "name": "Readers", "description": "Read <only>", "userList": "DOM\\ann;DOM\\bob;DOM\\carl" },
    { "name": "Managers", "description": "Store managers", "userList": "DOM\\dora" },
    { "name": "O'Hara", "description": "", "userList": "a;;b;" },
    { "name": "Nobody", "description": "No members", "userList": "" }
  ],
  "dimensions": [
    { "name": "Time", "dimensionType": 1, "dataSource": "DW", "processState": 1, "lastProcessed": "2024-03-31T18:45:00Z",
      "levels": [
        { "name": "(All)", "levelType": 1, "estimatedSize": 1, "memberKeyColumn": "(All)" },
        { "name": "Year", "levelType": 20, "estimatedSize": 3, "memberKeyColumn": "t.year", "memberNameColumn": "t.year" },
        { "name": "Month", "levelType": 132, "estimatedSize": 36, "memberKeyColumn": "t.month", "memberNameColumn": "t.month_name" }
      ] },
    { "name": "Store", "dataSource": "DW",
      "levels": [
        { "name": "Store City", "estimatedSize": 23, "memberKeyColumn": "s.city",
          "memberProperties": [ { "name": "Size", "sourceColumn": "s.size" }, { "name": "Manager", "sourceColumn": "" } ] },
        { "name": "Store Name", "estimatedSize": 24, "memberKeyColumn": "s.name", "memberNameColumn": "s.name" }
      ] },
    { "name": "Store Type", "subType": 1, "processState": 1, "lastProcessed": "2024-04-01T08:00:00Z",
      "levels": [ { "name": "Type", "levelType": 2052, "estimatedSize": 4 } ] }
  ],
  "cubes": [
    { "name": "Sales <EU>", "dataSource": "DW", "estimatedSize": 2621440, "processState": 1,
      "lastProcessed": "2024-03-31T19:00:00Z",
      "dimensions": [
        { "shared": "Time" },
        { "shared": "Store", "levels": [ { "name": "Store City", "isDisabled": true, "isAggregatable": false } ] },
        { "name": "Pay", "levels": [ { "name": "Kind", "estimatedSize": 2 } ] }
      ],
      "measures": [
        { "name": "Amount", "aggregateFunction": 0, "displayFormat": "#,##0.00", "sourceColumn": "sales.amount" },
        { "name": "Lines", "aggregateFunction": 4, "sourceColumn": "sales.id", "isInternal": true }
      ],
      "commands": [
        { "name": "Twice", "statement": "CREATE MEMBER [Sales].[Measures].[Twice] AS '2*[Measures].[Amount]'", "solveOrder": 2 },
        { "name": "Half", "statement": "create member [Sales].[Measures].[Half] AS '[Measures].[Amount]/2'" }
      ],
      "roles": [ { "name": "Readers" }, { "name": "Managers" } ],
      "partitions": [
        { "name": "Sales <EU>", "dataSources": [ "DW" ], "olapMode": 0, "aggregations": [ "A1", "A2" ] },
        { "name": "Old & Archived", "olapMode": 15 }
      ] },
    { "name": "Stock", "dataSource": "DW",
      "dimensions": [ { "shared": "Store" } ],
      "measures": [ { "name": "Units", "aggregateFunction": 3 } ],
      "roles": [ { "name": "READERS" } ],
      "partitions": [ { "name": "Stock", "olapMode": 1 } ] }
  ]
})json");
    repository.write(server, QStringLiteral("02-cafe.json"), R"json({
  "name": "Café",
  "roles": [ { "name": "Bäcker", "userList": "CAFÉ\\zoë" } ],
  "dimensions": [ { "name": "Région", "levels": [ { "name": "Région" } ] } ],
  "cubes": [
    { "name": "Kaffee & Kuchen", "estimatedSize": 0, "roles": [ { "name": "Bäcker" } ],
      "dimensions": [ { "shared": "Région" } ], "measures": [ { "name": "Tassen" } ] }
  ]
})json");
}

ModalScript::ModalScript()
{
    // The handler in place before is kept so the destructor can put it back.
    previous_ = cubereports::setModalHandler([this](QWidget& form) { run(form); });
}

ModalScript::~ModalScript()
{
    cubereports::setModalHandler(previous_);
    // Each step left in the queue means an expected modal form never appeared.
    for (const Step& step : steps_)
        ADD_FAILURE() << "expected window never shown modally: " << step.formName.toStdString();
}

ModalScript& ModalScript::then(const QString& formName, std::function<void(QWidget&)> step)
{
    // Returning *this lets steps be chained with then().
    steps_.push_back({formName, std::move(step)});
    return *this;
}

void ModalScript::run(QWidget& form)
{
    // The form must match the front step by object name. Otherwise a failure is recorded and a
    // frmInfo or frmMain is closed through its close handler rather than left open.
    if (steps_.empty() || steps_.front().formName != form.objectName()) {
        ADD_FAILURE() << "window shown modally without a step for it: " << form.objectName().toStdString();
        if (auto* info = qobject_cast<cubereports::frmInfo*>(&form))
            info->cmdClose_Click();
        else if (auto* start = qobject_cast<cubereports::frmMain*>(&form))
            start->cmdClose_Click();
        return;
    }
    // The step is taken off the queue before its action runs, so a modal form shown by that action
    // meets the next step.
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    step.action(form);
}

namespace {
// The folder the per-user settings are kept in.
QString settingsFolder()
{
    // The probe QSettings is used only for its file path. For example, ".config/probe/probe.ini"
    // gives the folder ".config/probe", and dropping the last segment leaves ".config".
    const QString probe = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("probe"), QStringLiteral("probe")).fileName();
    return QFileInfo(probe).dir().absolutePath().section(u'/', 0, -2);
}
} // namespace

// previousConfig_ is read before setPath changes the settings folder. TZ is set to UTC and tzset
// makes the C time functions pick it up. A fixed report clock gives the pages a constant time
// stamp, and settings are cleared before the fixture server is written.
ReportTest::ReportTest()
    : previousConfig_(settingsFolder()), tempEnv_("TEMP", QFile::encodeName(temp_.path())), tzEnv_("TZ", "UTC"),
      previousLocale_(QLocale())
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_.path());
    tzset();
    QLocale::setDefault(QLocale::c());
    cubereports::setReportClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    clearReportSettings();
    writeFixtureServer(repository);
}

ReportTest::~ReportTest()
{
    // TEMP and TZ are restored by their ScopedEnv members after this body runs.
    cubereports::setReportClock({});
    QLocale::setDefault(previousLocale_);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, previousConfig_);
}

QStringList ReportTest::tempFiles() const
{
    return QDir(temp_.path()).entryList(QDir::Files, QDir::Name);
}

namespace dialog {

namespace {
template <class T>
T* child(QWidget& form, const char* name)
{
    // The lookup is by object name, and a failure is recorded when no such child exists.
    T* found = form.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
} // namespace

QStringList listed(QWidget& form)
{
    QStringList rows;
    auto* list = child<QTreeWidget>(form, "lstCubes");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Each row is its first four columns joined with "|".
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(u'|');
    }
    return rows;
}

void checkObjects(QWidget& form, const QStringList& objects)
{
    auto* list = child<QTreeWidget>(form, "lstCubes");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // Column 1 holds the object name. Rows not in objects are unchecked, so earlier checks do
        // not carry over.
        item->setCheckState(0, objects.contains(item->text(1)) ? Qt::Checked : Qt::Unchecked);
    }
}

void chooseSections(QWidget& form, const QList<int>& rows)
{
    auto* tabs = child<QTabWidget>(form, "tabInfo");
    auto* info = qobject_cast<cubereports::frmInfo*>(&form);
    ASSERT_NE(info, nullptr);
    // Section choices are made on the second tab: all are cleared, then each requested row is
    // checked through its tree key, and the first tab is shown again.
    tabs->setCurrentIndex(1);
    info->cmdSelNone_Click();
    for (int row : rows)
        info->nodeByKey(cubereports::treeKey(row))->setCheckState(0, Qt::Checked);
    tabs->setCurrentIndex(0);
}

void setIndex(QWidget& form, bool on)
{
    child<QCheckBox>(form, "chkIndex")->setChecked(on);
}

void chooseEverything(QWidget& form)
{
    auto* tabs = child<QTabWidget>(form, "tabInfo");
    auto* info = qobject_cast<cubereports::frmInfo*>(&form);
    ASSERT_NE(info, nullptr);
    tabs->setCurrentIndex(1);
    // cmdSelAll_Click is called once with each tab current, so both the sections and the objects
    // are all chosen.
    info->cmdSelAll_Click();
    tabs->setCurrentIndex(0);
    info->cmdSelAll_Click();
}

void pressReport(QWidget& form)
{
    child<QPushButton>(form, "cmdReport")->click();
}

void pressClose(QWidget& form)
{
    child<QPushButton>(form, "cmdClose")->click();
}

} // namespace dialog

void clearReportSettings()
{
    // Removes every key of the report application's settings, so no earlier choice leaks into a
    // test.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QuorVYX"),
                       cubereports::settings::Application);
    settings.clear();
}

QByteArray warehouseDocument(int count)
{
    QByteArray cubes;
    // Each cube but the first is preceded by a comma. Numbers are zero-padded to four digits, so i
    // = 7 gives "Cube 0007" and "facts_0007".
    for (int i = 1; i <= count; ++i) {
        cubes += QStringLiteral(R"(%1{ "name": "Cube %2", "dataSource": "DW", "factTable": "facts_%2",
  "dimensions": [ { "shared": "Time" }, { "shared": "Store" },
                  { "name": "Pay", "levels": [ { "name": "Pay Type", "estimatedSize": 4 } ] } ],
  "measures": [ { "name": "Amount", "sourceColumn": "amount" }, { "name": "Count", "aggregateFunction": 1 } ],
  "roles": [ { "name": "Readers" } ],
  "partitions": [ { "name": "Current", "dataSources": [ "DW" ], "aggregations": [ "a1", "a2" ] },
                  { "name": "History" } ] })")
                     .arg(i == 1 ? QString() : QStringLiteral(",\n"))
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    // The cubes are wrapped in a database with one data source, one role and two shared
    // dimensions.
    return R"({ "name": "Warehouse",
  "dataSources": [ { "name": "DW", "connectionString": "Provider=MSDASQL.1;Data Source=DW" } ],
  "roles": [ { "name": "Readers", "userList": "ann;bob" } ],
  "dimensions": [
    { "name": "Time", "dimensionType": 1,
      "levels": [ { "name": "All", "levelType": 1 }, { "name": "Year", "levelType": 20, "estimatedSize": 10 } ] },
    { "name": "Store", "levels": [ { "name": "All", "levelType": 1 }, { "name": "City", "estimatedSize": 300,
      "memberProperties": [ { "name": "Manager", "sourceColumn": "manager" } ] } ] } ],
  "cubes": [ )" + cubes + " ] }";
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void expectMatchesGolden(const QString& pagePath, const QString& goldenName)
{
    const QString goldenPath = QDir(QStringLiteral(QVYX_REPORTS_GOLDEN_DIR)).filePath(goldenName);
    const QByteArray actual = readFile(pagePath);
    ASSERT_FALSE(actual.isEmpty()) << "no page at " << pagePath.toStdString();
    // With QVYX_UPDATE_GOLDEN set, the golden file is rewritten from the page and no comparison is
    // made.
    if (qEnvironmentVariableIsSet("QVYX_UPDATE_GOLDEN")) {
        QFile golden(goldenPath);
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(actual);
        return;
    }
    const QByteArray expected = readFile(goldenPath);
    ASSERT_FALSE(expected.isEmpty()) << "no golden file " << goldenPath.toStdString();
    // Splitting on '\n' keeps any '\r' inside the lines, so the first differing line is reported
    // with its 1-based number before the line counts and full bytes are compared.
    const QList<QByteArray> expectedLines = expected.split('\n');
    const QList<QByteArray> actualLines = actual.split('\n');
    for (qsizetype i = 0; i < std::min(expectedLines.size(), actualLines.size()); ++i)
        ASSERT_EQ(actualLines[i].toStdString(), expectedLines[i].toStdString()) << "line " << i + 1 << " of " << goldenName.toStdString();
    EXPECT_EQ(actualLines.size(), expectedLines.size()) << goldenName.toStdString();
    EXPECT_EQ(actual, expected);
}

} // namespace reportstest
