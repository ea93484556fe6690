// The export wizard on the offscreen platform: its window, its pages, and both of its modes.
#include "TestSupport.h"

#include "cubedefwriter/CommandLine.h"
#include "cubedefwriter/TQDExportWizard.h"

#include "ScriptedMessageBoxes.h"
#include "host/ProgressList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tqdtest;
using host::testsupport::ScriptedMessageBoxes;

namespace {

// The server folder and database name that the fixture installs. The ampersand and the accented
// letter make every lookup and comparison go through a markup character and a non-ASCII letter.
const QString server = QStringLiteral("OLAPSRV");
const QString trade = QStringLiteral("Trade & Café");

// Gives the texts of the rows with the given check state, in row order; the tests compare
// selections with expected lists through it.
QStringList entries(const QListWidget* list, Qt::CheckState state)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == state)
            texts.append(list->item(row)->text());
    return texts;
}

// Gives the checked rows first, then the unchecked ones, so the result is not in row order;
// callers compare only its size.
QStringList allEntries(const QListWidget* list)
{
    return entries(list, Qt::Checked) + entries(list, Qt::Unchecked);
}

// Gives the first row whose text matches exactly, or null when none does. Callers dereference the
// result at once, so every name they pass must be a row of the list.
QListWidgetItem* entry(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Each test gets a fresh repository with the trade database and a small one-cube database, plus an
// empty temporary folder for written documents; both go away with the fixture.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the extra document the server holds two databases, which the server-box test
        // expects as "Small" followed by the trade database.
        repository.installTrade(server);
        repository.write(server, QStringLiteral("a-small.json"), R"({
  "name": "Small", "dataSources": [ { "name": "DW" } ],
  "dimensions": [ { "name": "Time", "dataSource": "DW", "levels": [ { "name": "Year" } ] } ],
  "cubes": [ { "name": "Sales", "dataSource": "DW", "dimensions": [ { "shared": "Time" } ] } ]
})");
    }

    // Runs Form_Load at once. With a command line this already reads the arguments, and bad ones
    // unload the wizard here. The export itself waits for Form_Activate.
    std::unique_ptr<TQDExportWizard> load(const QString& commandLine = {})
    {
        auto wizard = std::make_unique<TQDExportWizard>(commandLine);
        wizard->Form_Load();
        return wizard;
    }

    // Looks up a widget by object name and records a non-fatal failure when it is missing. The
    // null pointer is still returned, so a missing widget ends the test where it is first used.
    template <class Widget>
    static Widget* child(const TQDExportWizard& wizard, const char* name)
    {
        auto* widget = wizard.findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Window mode up to the page shown: connected, the trade database chosen.
    std::unique_ptr<TQDExportWizard> openTrade(int page)
    {
        auto wizard = load();
        child<QLineEdit>(*wizard, "field_machine_name")->setText(server);
        wizard->machineNameLostFocus();
        auto* combo = child<QComboBox>(*wizard, "databaseCombo");
        // findText gives -1 when the trade database is not listed, which would leave no database
        // chosen and make the page check below fail.
        combo->setCurrentIndex(combo->findText(trade));
        wizard->databaseComboChosen();
        // Each Next moves one page on. page must be 0 to 3, because the wizard has four pages.
        for (int tab = 0; tab < page; ++tab)
            wizard->NextButton_Click();
        EXPECT_EQ(wizard->currentTab(), page);
        return wizard;
    }

    // After a failed export: still open on the last page, every button and page usable again.
    static void expectOpenForAnotherTry(const TQDExportWizard& wizard)
    {
        EXPECT_FALSE(wizard.isUnloaded());
        EXPECT_EQ(wizard.currentTab(), 3);
        for (const char* button : {"NextButton", "BackButton", "Cancel"})
            EXPECT_TRUE(child<QPushButton>(wizard, button)->isEnabled()) << button;
        auto* tabs = child<QTabWidget>(wizard, "ExportTabs");
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_TRUE(tabs->isTabEnabled(tab)) << tab;
    }

    // Gives a path in the fixture's folder. The default out.tqd is the only file that some tests
    // expect to find there afterwards.
    QString file(const QString& name = QStringLiteral("out.tqd")) const { return QDir(folder.path()).filePath(name); }

    // The document the writer makes for the request, for comparison.
    QByteArray expectedDocument(const ExportRequest& request)
    {
        // Runs the writer directly on a freshly opened database into a file of its own, so the
        // wizard's output can be compared byte for byte with what runExport makes for the same
        // request.
        const QString path = file(QStringLiteral("expected.tqd"));
        EXPECT_TRUE(runExport(openDatabase(server, trade), request, path));
        return readFile(path);
    }

    OlapRepository repository;
    QTemporaryDir folder;
};

} // namespace

TEST_F(WizardTest, TheWindowHasItsControlsCaptionsAndTips)
{
    auto wizard = load();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Export OLAP Cube definitions to File"));
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"Label7", "Export OLAP cube definitions to File"},
        {"BackButton", "< &Back"},
        {"NextButton", "&Next >"},
        {"Cancel", "&Cancel"},
        {"Label1", "OLAP &Server "},
        {"Label2", "&Database"},
        {"Label5", "&Cube name"},
        {"Label6", "&Export as"},
        {"SelectAllCube", "Select &All"},
        {"UnselectAllCube", "&Unselect All"},
        {"defaultDimensions", "&Reset"},
        {"SelectAll", "Select &All"},
        {"Label3", "TQD &file name"},
        {"BrowseButton", "..."},
        {"export_users", "Export &users"},
        {"export_partitions", "Export &partitions"},
        {"ChReplace", "Replace &Pattern"},
        {"LbToPattern", "by"},
    };
    for (const auto& c : captions) {
        QWidget* widget = child<QWidget>(*wizard, c.name);
        ASSERT_NE(widget, nullptr);
        // Labels and buttons keep their captions in different classes, so the widget is cast by
        // what it inherits. Every name in the table must be a QLabel or a button.
        const QString text = widget->inherits("QLabel") ? static_cast<QLabel*>(widget)->text()
                                                        : static_cast<QAbstractButton*>(widget)->text();
        EXPECT_EQ(text, QString::fromUtf8(c.caption)) << c.name;
    }
    const struct {
        const char* name;
        const char* tip;
    } tips[] = {
        {"field_machine_name", "Name of the machine where the OLAP service runs"},
        {"databaseCombo", "Name of the OLAP service database"},
        {"cubeList", "Select the cubes which will be exported"},
        {"cubeName", "Name of the cube in the OLAP database"},
        {"exportName", "Name of the cube as it will be in the export file"},
        {"SelectAllCube", "Select all cubes in the listbox"},
        {"UnselectAllCube", "Unselect all cubes in listbox"},
        {"dimensionList", "Select the dimensions which will be exported"},
        {"defaultDimensions", "Reset the dimension selection to the dimensions which are member of the selected cubes"},
        {"SelectAll", "Select all dimensions in the listbox"},
        {"tqd_filename", "Name of the Quor Cube Definition file"},
        {"export_users", "Include the users in the export"},
        {"export_partitions", "Include the export of cube partitions"},
        {"FromPattern", "Specify the \"from pattern\". Specify a Company Number, e.g. 812."},
        {"ToPattern", "Specify a \"target pattern\", e.g. %XXX%."},
        {"progressList", "Progress of the export"},
    };
    for (const auto& t : tips)
        EXPECT_EQ(child<QWidget>(*wizard, t.name)->toolTip(), QString::fromUtf8(t.tip)) << t.name;

    auto* tabs = child<QTabWidget>(*wizard, "ExportTabs");
    ASSERT_EQ(tabs->count(), 4);
    const QStringList tabCaptions = {QStringLiteral("OLAP Server"), QStringLiteral("OLAP Cubes"),
                                     QStringLiteral("OLAP Dimensions"), QStringLiteral("Export")};
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(tabs->tabText(tab), tabCaptions[tab]);
        // Before a server is connected, only the first page is enabled.
        EXPECT_EQ(tabs->isTabEnabled(tab), tab == 0);
    }
    EXPECT_EQ(wizard->currentTab(), 0);
    EXPECT_FALSE(child<QPushButton>(*wizard, "BackButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*wizard, "NextButton")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*wizard, "cubeName")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*wizard, "FromPattern")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*wizard, "ToPattern")->isEnabled());
    // The replacement target starts filled in, even though its box is disabled.
    EXPECT_EQ(child<QLineEdit>(*wizard, "ToPattern")->text(), QStringLiteral("%XXX%"));
    EXPECT_TRUE(child<QComboBox>(*wizard, "databaseCombo")->isEditable());
    for (const char* box : {"export_users", "export_partitions", "ChReplace"})
        EXPECT_FALSE(child<QCheckBox>(*wizard, box)->isChecked()) << box;
    EXPECT_FALSE(wizard->isUnattended());
}

TEST_F(WizardTest, LeavingTheServerBoxConnectsAndListsTheDatabases)
{
    auto wizard = load();
    auto* machine = child<QLineEdit>(*wizard, "field_machine_name");
    auto* combo = child<QComboBox>(*wizard, "databaseCombo");
    auto* tabs = child<QTabWidget>(*wizard, "ExportTabs");
    auto* next = child<QPushButton>(*wizard, "NextButton");

    // Surrounding blanks and lower case still find OLAPSRV, so the server name is trimmed and
    // matched without regard to case.
    machine->setText(QStringLiteral("  olapsrv "));
    wizard->machineNameLostFocus();
    // Both databases are listed, Small first, and the first is preselected, which enables Next and
    // the cube page.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Small"));
    EXPECT_EQ(combo->itemText(1), trade);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Small"));
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(tabs->isTabEnabled(1));

    {
        // Only a part of the message is fixed here, matched by containment.
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(QStringLiteral("There is no OLAP server named 'NOSUCH'"));
        machine->setText(QStringLiteral("NOSUCH"));
        wizard->machineNameLostFocus();
    }
    // A failed connection disables Next and the cube page again, but the wizard stays open on page
    // 0.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_EQ(wizard->currentTab(), 0);
    EXPECT_FALSE(wizard->isUnloaded());

    {
        // An existing but empty server folder counts as a server with no databases, which has its
        // own exact message.
        QDir(repository.root()).mkpath(QStringLiteral("EMPTY"));
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("The OLAP server 'EMPTY' has no databases."));
        machine->setText(QStringLiteral("EMPTY"));
        wizard->machineNameLostFocus();
    }
    EXPECT_FALSE(next->isEnabled());

    // A name of blanks only is treated as no name: nothing connects, and Next and the cube page
    // stay disabled.
    machine->setText(QStringLiteral("   "));
    wizard->machineNameLostFocus();
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(tabs->isTabEnabled(1));
}

TEST_F(WizardTest, MovingTheFocusOutOfTheServerBoxConnects)
{
    auto wizard = load();
    wizard->show();
    wizard->activateWindow();
    QCoreApplication::processEvents();
    auto* machine = child<QLineEdit>(*wizard, "field_machine_name");
    auto* combo = child<QComboBox>(*wizard, "databaseCombo");
    machine->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Focus moves are what this test checks, so a platform that gives no focus skips the test
    // rather than failing it.
    if (!machine->hasFocus())
        GTEST_SKIP() << "this platform gives no window the keyboard focus";
    machine->setText(server);
    // Enter moves on to the database box; leaving the server box connects, which hands the focus on
    // to Next.
    QMetaObject::invokeMethod(machine, "returnPressed");
    // Emitting the line edit's returnPressed signal plays the part of the Enter key without any
    // key events; processing events then lets the focus changes run.
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->count(), 2);
    EXPECT_TRUE(child<QPushButton>(*wizard, "NextButton")->hasFocus());
    EXPECT_TRUE(child<QTabWidget>(*wizard, "ExportTabs")->isTabEnabled(1));
    wizard->close();
}

TEST_F(WizardTest, APageLeadsToTheNextWithTheDefaultSelection)
{
    auto wizard = openTrade(1);
    auto* tabs = child<QTabWidget>(*wizard, "ExportTabs");
    auto* cubes = child<QListWidget>(*wizard, "cubeList");
    auto* next = child<QPushButton>(*wizard, "NextButton");
    auto* back = child<QPushButton>(*wizard, "BackButton");

    // By default every cube is checked and the first one is shown in the name boxes, with an
    // export name equal to its cube name.
    EXPECT_EQ(entries(cubes, Qt::Checked), (QStringList{QStringLiteral("Sales"), QStringLiteral("Stock's")}));
    EXPECT_EQ(child<QLineEdit>(*wizard, "cubeName")->text(), QStringLiteral("Sales"));
    EXPECT_EQ(child<QLineEdit>(*wizard, "exportName")->text(), QStringLiteral("Sales"));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(tabs->isTabEnabled(2));
    // The export page stays disabled until the dimension page has been visited.
    EXPECT_FALSE(tabs->isTabEnabled(3));

    wizard->NextButton_Click();
    auto* dimensions = child<QListWidget>(*wizard, "dimensionList");
    EXPECT_EQ(allEntries(dimensions).size(), 4);
    // The checked dimensions are those the checked cubes use; the other two of the four stay
    // unchecked.
    EXPECT_EQ(entries(dimensions, Qt::Checked), (QStringList{QStringLiteral("Time"), QStringLiteral("Store & Region")}));
    EXPECT_TRUE(tabs->isTabEnabled(3));

    wizard->NextButton_Click();
    EXPECT_EQ(wizard->currentTab(), 3);
    // On the last page Next becomes Finish, and going back brings its caption back.
    EXPECT_EQ(next->text(), QStringLiteral("&Finish"));
    wizard->BackButton_Click();
    EXPECT_EQ(wizard->currentTab(), 2);
    EXPECT_EQ(next->text(), QStringLiteral("&Next >"));
    wizard->BackButton_Click();
    wizard->BackButton_Click();
    EXPECT_EQ(wizard->currentTab(), 0);
    EXPECT_FALSE(back->isEnabled());
}

TEST_F(WizardTest, DimensionsOfCheckedCubesCannotBeUnchecked)
{
    auto wizard = openTrade(2);
    auto* dimensions = child<QListWidget>(*wizard, "dimensionList");
    {
        ScriptedMessageBoxes boxes;
        // Unchecking a dimension that a checked cube uses is refused with a message, and its check
        // comes back.
        boxes.expect(QStringLiteral("Deselecting dimension 'Store & Region' not allowed because it is part of a selected cube"));
        entry(dimensions, QStringLiteral("Store & Region"))->setCheckState(Qt::Unchecked);
    }
    EXPECT_EQ(entry(dimensions, QStringLiteral("Store & Region"))->checkState(), Qt::Checked);

    // Others come and go freely; Reset brings back the default selection.
    entry(dimensions, QStringLiteral("Scratch"))->setCheckState(Qt::Checked);
    entry(dimensions, QStringLiteral("Scratch"))->setCheckState(Qt::Unchecked);
    // SelectAll checks every dimension; Reset then brings back exactly the dimensions of the
    // checked cubes.
    wizard->SelectAll_Click();
    EXPECT_TRUE(entries(dimensions, Qt::Unchecked).isEmpty());
    wizard->defaultDimensions_Click();
    EXPECT_EQ(entries(dimensions, Qt::Checked), (QStringList{QStringLiteral("Time"), QStringLiteral("Store & Region")}));
}

TEST_F(WizardTest, ChangingTheCubesRecomputesTheDefaultDimensions)
{
    auto wizard = openTrade(2);
    auto* tabs = child<QTabWidget>(*wizard, "ExportTabs");
    wizard->BackButton_Click();
    auto* cubes = child<QListWidget>(*wizard, "cubeList");
    // Unchecking a cube disables the export page again until the dimension page is visited anew.
    entry(cubes, QStringLiteral("Sales"))->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(tabs->isTabEnabled(3));
    wizard->NextButton_Click();
    auto* dimensions = child<QListWidget>(*wizard, "dimensionList");
    // With only Stock's checked, the defaults drop Store & Region, so that dimension is used only
    // by Sales.
    EXPECT_EQ(entries(dimensions, Qt::Checked), QStringList{QStringLiteral("Time")});
    // No longer part of a checked cube: it may be unchecked now.
    entry(dimensions, QStringLiteral("Store & Region"))->setCheckState(Qt::Checked);
    entry(dimensions, QStringLiteral("Store & Region"))->setCheckState(Qt::Unchecked);

    wizard->BackButton_Click();
    // Unselect All and then Select All bring back both cubes, and entering the dimension page
    // recomputes the defaults with Store & Region again.
    wizard->UnselectAllCube_Click();
    EXPECT_TRUE(entries(cubes, Qt::Checked).isEmpty());
    wizard->SelectAllCube_Click();
    wizard->NextButton_Click();
    EXPECT_EQ(entries(dimensions, Qt::Checked), (QStringList{QStringLiteral("Time"), QStringLiteral("Store & Region")}));
}

TEST_F(WizardTest, ExportNamesFollowTheExportAsBox)
{
    auto wizard = openTrade(1);
    auto* cubes = child<QListWidget>(*wizard, "cubeList");
    auto* cubeName = child<QLineEdit>(*wizard, "cubeName");
    auto* exportName = child<QLineEdit>(*wizard, "exportName");

    // Row 1 is Stock's. cubeListEntryShown copies the current row into the cube name and export
    // name boxes.
    cubes->setCurrentRow(1);
    wizard->cubeListEntryShown();
    EXPECT_EQ(cubeName->text(), QStringLiteral("Stock's"));
    cubes->setCurrentRow(0);
    wizard->cubeListEntryShown();
    // Typing in the export name box changes the export name of the cube shown, here Sales; every
    // other cube keeps its own name.
    exportName->setText(QStringLiteral("Sales812"));
    EXPECT_EQ(wizard->exportNames().Item(QStringLiteral("Sales")), QStringLiteral("Sales812"));
    EXPECT_EQ(wizard->exportNames().Item(QStringLiteral("Stock's")), QStringLiteral("Stock's"));

    // Cleared, the export name is empty; pressing the cube again makes its name the export name.
    exportName->clear();
    // An empty box gives an empty export name. Showing the cube again refills the box, and with it
    // the export name.
    EXPECT_EQ(wizard->exportNames().Item(QStringLiteral("Sales")), QString());
    wizard->cubeListEntryShown();
    EXPECT_EQ(cubeName->text(), QStringLiteral("Sales"));
    EXPECT_EQ(exportName->text(), QStringLiteral("Sales"));
    EXPECT_EQ(wizard->exportNames().Item(QStringLiteral("Sales")), QStringLiteral("Sales"));
}

TEST_F(WizardTest, FinishWritesTheDocumentWithTheChosenOptions)
{
    auto wizard = openTrade(1);
    child<QListWidget>(*wizard, "cubeList")->setCurrentRow(0);
    // Sales is exported as Sales812. Later, on the last page, partitions are switched on, users
    // stay off, and 812 is replaced by the default %XXX%.
    child<QLineEdit>(*wizard, "exportName")->setText(QStringLiteral("Sales812"));
    wizard->NextButton_Click();
    wizard->NextButton_Click();
    child<QLineEdit>(*wizard, "tqd_filename")->setText(file());
    child<QCheckBox>(*wizard, "export_partitions")->setChecked(true);
    child<QCheckBox>(*wizard, "ChReplace")->setChecked(true);
    child<QLineEdit>(*wizard, "FromPattern")->setText(QStringLiteral("812"));

    // The same choices, put as a request to the writer. Only Sales has a changed export name;
    // every other cube keeps its own.
    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region")};
    request.users = false;
    request.exportNames = {{QStringLiteral("Sales"), QStringLiteral("Sales812")}};
    request.fromPattern = QStringLiteral("812");
    request.toPattern = QStringLiteral("%XXX%");
    const QByteArray expected = expectedDocument(request);

    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Export Finished"));
        // Finish writes the document, reports Export Finished and unloads the wizard with status
        // 0.
        wizard->NextButton_Click();
    }
    EXPECT_EQ(readFile(file()), expected);
    EXPECT_TRUE(wizard->isUnloaded());
    EXPECT_EQ(wizard->exitStatus(), 0);
    auto* progress = child<host::ProgressList>(*wizard, "progressList");
    ASSERT_GT(progress->count(), 2);
    // The progress list starts with the opening of the file, ends with Done, and is scrolled to
    // its last line.
    EXPECT_EQ(progress->line(0), QStringLiteral("Opening tqd document file '") + file() + QLatin1Char('\''));
    EXPECT_EQ(progress->line(progress->count() - 1), QStringLiteral("Done"));
    EXPECT_EQ(progress->currentRow(), progress->count() - 1);
}

TEST_F(WizardTest, AnUnwritableFileKeepsTheWizardOpen)
{
    auto wizard = openTrade(3);
    // A subfolder that does not exist makes the file impossible to open, which must leave every
    // page and button usable.
    const QString path = file(QStringLiteral("no folder/out.tqd"));
    child<QLineEdit>(*wizard, "tqd_filename")->setText(path);
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Unable to open file '") + path + QLatin1Char('\''));
        wizard->NextButton_Click();
    }
    expectOpenForAnotherTry(*wizard);
}

// A pattern that cannot be replaced is a failed export: no "Export Finished", the wizard stays open
// for another try, the progress ends with the reason and the document keeps what it held.
TEST_F(WizardTest, ARewriteThatFailsKeepsTheWizardOpenAndTheDocument)
{
    // TEMP points at a folder that does not exist, so the rewrite that replaces the pattern cannot
    // create its temporary file.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("no temporary folder"));
    ScopedEnvironment temp("TEMP", QFile::encodeName(missing));
    auto wizard = openTrade(3);
    // A document already in place must come through the failed run unchanged.
    writeFile(file(), "the previous document\r\n");
    child<QLineEdit>(*wizard, "tqd_filename")->setText(file());
    child<QCheckBox>(*wizard, "ChReplace")->setChecked(true);
    child<QLineEdit>(*wizard, "FromPattern")->setText(QStringLiteral("812"));
    {
        ScriptedMessageBoxes boxes;  // none expected
        wizard->NextButton_Click();
    }
    expectOpenForAnotherTry(*wizard);
    auto* progress = child<host::ProgressList>(*wizard, "progressList");
    ASSERT_GT(progress->count(), 0);
    // The last progress line is the writer's error text for the temporary file.
    EXPECT_EQ(progress->line(progress->count() - 1),
              QStringLiteral("Error in creating temporary file 5 : No such file or directory"));
    for (int row = 0; row < progress->count(); ++row)
        EXPECT_NE(progress->line(row), QStringLiteral("Done"));
    EXPECT_EQ(readFile(file()), QByteArray("the previous document\r\n"));
    // Checks that no temporary or half-written file is left beside the document, counting hidden
    // files.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.tqd")});
}

TEST_F(WizardTest, ADatabaseNameTheServerDoesNotHaveLeadsBackToTheFirstPage)
{
    auto wizard = openTrade(0);
    // The combo box is editable, so a name that is not in its list can be typed.
    child<QComboBox>(*wizard, "databaseCombo")->setEditText(QStringLiteral("Nope"));
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Database not found"));
        wizard->NextButton_Click();
    }
    EXPECT_EQ(wizard->currentTab(), 0);
    EXPECT_FALSE(child<QTabWidget>(*wizard, "ExportTabs")->isTabEnabled(2));
    EXPECT_FALSE(wizard->isUnloaded());

    // Corrected, the cubes load.
    child<QComboBox>(*wizard, "databaseCombo")->setEditText(QStringLiteral("trade & CAFÉ"));
    // A name that differs only in case is accepted as the trade database.
    wizard->NextButton_Click();
    EXPECT_EQ(wizard->currentTab(), 1);
    EXPECT_EQ(child<QListWidget>(*wizard, "cubeList")->count(), 2);
}

TEST_F(WizardTest, PageThreeControls)
{
    auto wizard = openTrade(3);
    auto* replace = child<QCheckBox>(*wizard, "ChReplace");
    auto* from = child<QLineEdit>(*wizard, "FromPattern");
    // Checking Replace enables both pattern boxes and their label; unchecking disables them again.
    replace->setChecked(true);
    for (const char* name : {"FromPattern", "ToPattern", "LbToPattern"})
        EXPECT_TRUE(child<QWidget>(*wizard, name)->isEnabled()) << name;
    from->setText(QStringLiteral("  812\t "));
    // Leaving the from-pattern box trims it. "  812\t " becomes "812\t", so the blanks around it
    // go but the tab stays.
    wizard->FromPatternLostFocus();
    EXPECT_EQ(from->text(), QStringLiteral("812\t"));
    replace->setChecked(false);
    for (const char* name : {"FromPattern", "ToPattern", "LbToPattern"})
        EXPECT_FALSE(child<QWidget>(*wizard, name)->isEnabled()) << name;

    // The save dialog exists only once asked for (a file dialog reads and writes the user's dialog
    // settings and lists its folder): a chosen file lands in the file name box, a cancelled dialog
    // changes nothing.
    EXPECT_EQ(wizard->findChild<QFileDialog*>(), nullptr);
    auto* fileName = child<QLineEdit>(*wizard, "tqd_filename");
    const QString chosenFolder = folder.path();
    // The dialog runs modally, so its checks and its answer come from a zero-delay timer that
    // fires inside the dialog's own event loop. The accepted name "chosen" gets the default
    // suffix, giving chosen.tqd.
    QTimer::singleShot(0, wizard.get(), [&wizard, chosenFolder] {
        auto* dialog = child<QFileDialog>(*wizard, "BrowseDialog");
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save TQD file"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("tqd"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.tqd")});
        // Overwrite confirmation is turned off, so no second dialog can stop the accept.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDirectory(chosenFolder);
        dialog->selectFile(QStringLiteral("chosen"));
        static_cast<QDialog*>(dialog)->accept();
    });
    QTimer::singleShot(10000, wizard.get(), [&wizard] {  // never wait for ever
        if (auto* dialog = wizard->findChild<QFileDialog*>())
            dialog->reject();
    });
    wizard->BrowseButton_Click();
    EXPECT_EQ(QFileInfo(fileName->text()).fileName(), QStringLiteral("chosen.tqd"));

    fileName->setText(QStringLiteral("kept.tqd"));
    // The first Browse leaves its dialog as a child that is used again. So it can be found and set
    // to be rejected before the second Browse shows it, and only one dialog exists afterwards.
    auto* dialog = child<QFileDialog>(*wizard, "BrowseDialog");
    QTimer::singleShot(0, dialog, &QFileDialog::reject);
    wizard->BrowseButton_Click();
    EXPECT_EQ(fileName->text(), QStringLiteral("kept.tqd"));
    EXPECT_EQ(wizard->findChildren<QFileDialog*>().size(), 1);
}

TEST_F(WizardTest, ProgressWindowMembersAreCalledByName)
{
    auto wizard = load();
    auto* progress = child<host::ProgressList>(*wizard, "progressList");
    // A differently cased member name and an unknown one both give an invalid QVariant. The two
    // lines counted below, with "two" last, fix how many lines the three calls leave.
    EXPECT_FALSE(wizard->callByName(QStringLiteral("PUT_PROGRES_MESSAGE"), {QStringLiteral("one")}).isValid());
    wizard->callByName(QStringLiteral("put_progres_message"), {QStringLiteral("two")});
    EXPECT_FALSE(wizard->callByName(QStringLiteral("no_such_member"), {QStringLiteral("three")}).isValid());
    ASSERT_EQ(progress->count(), 2);
    EXPECT_EQ(progress->line(1), QStringLiteral("two"));
    // Each new progress line becomes the current row.
    EXPECT_EQ(progress->currentRow(), 1);

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Something failed"));
    // Handle_Error shows its argument as a message.
    wizard->callByName(QStringLiteral("Handle_Error"), {QStringLiteral("Something failed")});
}

TEST_F(WizardTest, CancelEndsTheProgram)
{
    auto wizard = openTrade(1);
    // Cancel unloads with status 0, the same status as a finished export.
    wizard->Cancel_Click();
    EXPECT_TRUE(wizard->isUnloaded());
    EXPECT_EQ(wizard->exitStatus(), 0);
}

TEST_F(WizardTest, ACommandLineRunsTheWholeExportUnattended)
{
    const QString path = file(QStringLiteral("my doc.tqd"));
    // JoinArguments builds one command line from separate arguments, and the file path with a
    // blank comes back as one argument, as the file name box shows.
    auto wizard = load(tqd::JoinArguments({QStringLiteral("-machine"), server, QStringLiteral("-databasename"),
                                           QStringLiteral("trade & café"), QStringLiteral("-file"), path}));
    ASSERT_TRUE(wizard->isUnattended());
    EXPECT_EQ(child<QLineEdit>(*wizard, "field_machine_name")->text(), server);
    EXPECT_EQ(child<QLineEdit>(*wizard, "tqd_filename")->text(), path);
    // No database list is loaded with a command line. Every cube and all four dimensions are
    // checked, and users and partitions are on, unlike the window mode's defaults.
    EXPECT_EQ(child<QComboBox>(*wizard, "databaseCombo")->count(), 0) << "no database list is loaded";
    EXPECT_TRUE(entries(child<QListWidget>(*wizard, "cubeList"), Qt::Unchecked).isEmpty());
    EXPECT_EQ(allEntries(child<QListWidget>(*wizard, "dimensionList")).size(), 4);
    EXPECT_TRUE(entries(child<QListWidget>(*wizard, "dimensionList"), Qt::Unchecked).isEmpty());
    EXPECT_TRUE(child<QCheckBox>(*wizard, "export_users")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*wizard, "export_partitions")->isChecked());

    ExportRequest request;
    request.cubes = {QStringLiteral("Sales"), QStringLiteral("Stock's")};
    request.dimensions = {QStringLiteral("Time"), QStringLiteral("Store & Region"), QStringLiteral("Store Kind"),
                          QStringLiteral("Scratch")};
    // The request keeps users and partitions at their default true and lists every dimension,
    // matching the unattended selection.
    const QByteArray expected = expectedDocument(request);

    // The export runs when the window is activated. Afterwards the wizard is on the last page with
    // every button disabled, and it has unloaded with status 0.
    wizard->Form_Activate();
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(wizard->currentTab(), 3);
    EXPECT_GT(child<host::ProgressList>(*wizard, "progressList")->count(), 10);
    for (const char* button : {"NextButton", "BackButton", "Cancel"})
        EXPECT_FALSE(child<QPushButton>(*wizard, button)->isEnabled()) << button;
    EXPECT_TRUE(wizard->isUnloaded());
    EXPECT_EQ(wizard->exitStatus(), 0);
}

TEST_F(WizardTest, UnattendedFailuresEndTheProgramAfterTheirMessage)
{
    // Each bad command line shows its message and unloads the wizard during Form_Load with status
    // 1. The second row shows that /MACHINE is read as the machine option, so the run gets as far
    // as the database lookup.
    const struct {
        QString commandLine;
        QString message;
        bool exact;
    } cases[] = {
        {QStringLiteral("-machine OLAPSRV -databasename Nope -file x.tqd"), QStringLiteral("Database not found"), true},
        {QStringLiteral("/MACHINE OLAPSRV -user bob"), QStringLiteral("Database not found"), true},
        {QStringLiteral("-machine NOSUCH -databasename Small"), QStringLiteral("There is no OLAP server named 'NOSUCH'"), false},
        {QStringLiteral("-databasename Small -file x.tqd"), QStringLiteral("No OLAP server name was given."), true},
    };
    for (const auto& c : cases) {
        // A fresh guard for each row, so each row's message is checked on its own.
        ScriptedMessageBoxes boxes;
        if (c.exact)
            boxes.expect(c.message);
        else
            boxes.expectContaining(c.message);
        auto wizard = load(c.commandLine);
        EXPECT_TRUE(wizard->isUnloaded()) << qPrintable(c.commandLine);
        EXPECT_EQ(wizard->exitStatus(), 1) << qPrintable(c.commandLine);
    }
}

TEST_F(WizardTest, ASingleTokenLeavesTheWindowMode)
{
    // A lone option without a value does not start the unattended mode; the wizard stays in window
    // mode with an empty server box.
    auto wizard = load(QStringLiteral("-machine"));
    EXPECT_FALSE(wizard->isUnattended());
    EXPECT_TRUE(child<QLineEdit>(*wizard, "field_machine_name")->text().isEmpty());
    EXPECT_FALSE(wizard->isUnloaded());
}

TEST_F(WizardTest, AnErrorDuringTheRunIsReportedAndEndsTheProgram)
{
    // The dimension here names no data source, so the export fails while it runs, after the
    // command line was read.
    repository.write(server, QStringLiteral("broken.json"), R"({
  "name": "Broken", "dataSources": [ { "name": "DW" } ],
  "dimensions": [ { "name": "Orphan", "levels": [ { "name": "Any" } ] } ],
  "cubes": [ { "name": "Sales", "dataSource": "DW" } ]
})");
    const QString path = file();
    writeFile(path, "before\r\n");
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("Run-time error"));
    TQDExportWizard wizard(QStringLiteral("-machine OLAPSRV -databasename Broken -file ") + path);
    // The wizard is loaded and shown here, and the event loop then runs in steps of up to 50 ms,
    // at most 100 times, until the run that starts from the shown window unloads it.
    wizard.load();
    ASSERT_FALSE(wizard.isUnloaded());
    wizard.show();
    for (int i = 0; i < 100 && !wizard.isUnloaded(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(wizard.isUnloaded());
    EXPECT_EQ(wizard.exitStatus(), 1);
    // The first message shown carries the reason, and the file that was already there is left
    // unchanged.
    EXPECT_TRUE(boxes.shown().value(0).prompt.contains(QStringLiteral("names no data source")));
    EXPECT_EQ(readFile(path), QByteArray("before\r\n"));
}
