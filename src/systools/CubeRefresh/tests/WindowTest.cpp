/*
 * Drives CubeRefreshForm through its four tab pages by calling its slot methods directly, as the
 * events would. The fixture stores two database documents for the server "srv" and an empty server
 * folder, pins the clock and loads the form with an empty command line. Tests then check which
 * pages are enabled, the buttons, the lists, the message boxes (through ScriptedMessageBoxes), the
 * progress lines, the log file, the exit code and, through cubeState and dimensionState, which
 * objects were processed. The steps must follow the form's order: leaving the server box connects,
 * and Next moves from databases to cubes to dimensions to the process page, where it finishes.
 */
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include "PaintCounter.h"
#include "ScriptedMessageBoxes.h"
#include "host/ProgressList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace cuberefresh;
using namespace cuberefresh::test;
using host::testsupport::ScriptedMessageBoxes;

namespace {

// The repository folder the fixture writes to, and the text typed into the server box.
const QString server = QStringLiteral("srv");

// Lists item texts in row order. With checkedOnly set, only items whose check state is Qt::Checked
// are listed.
QStringList entries(const QListWidget* list, bool checkedOnly = false)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row) {
        if (!checkedOnly || list->item(row)->checkState() == Qt::Checked)
            names.append(list->item(row)->text());
    }
    return names;
}

// Reads the progress list's lines in row order.
QStringList entries(const host::ProgressList* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines.append(list->line(row));
    return lines;
}

class Window : public ::testing::Test {
protected:
    // The "empty" folder is a server with no databases, which one test uses for the "no databases"
    // message. The pinned clock keeps progress stamps predictable.
    void SetUp() override
    {
        repository.write(server, QStringLiteral("1-shop.json"), shopDocument());
        repository.write(server, QStringLiteral("2-retail.json"), retailDocument());
        QDir(repository.root()).mkpath(QStringLiteral("empty"));
        form.clock = pinnedClock();
        form.Form_Load(QString());
    }

    // Looks a widget up by object name and records a non-fatal failure naming it when it is
    // absent.
    template <class T>
    T* child(const char* name)
    {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTabWidget* tabs() { return child<QTabWidget>("ProcessTabs"); }
    QLineEdit* serverBox() { return child<QLineEdit>("field_machine_name"); }
    QComboBox* databases() { return child<QComboBox>("databaseCombo"); }
    QListWidget* cubes() { return child<QListWidget>("cubeList"); }
    QListWidget* dimensions() { return child<QListWidget>("dimensionList"); }
    QPushButton* next() { return child<QPushButton>("NextButton"); }
    QPushButton* back() { return child<QPushButton>("BackButton"); }
    QPushButton* cancel() { return child<QPushButton>("Cancel"); }
    QLineEdit* logBox() { return child<QLineEdit>("errorfilename"); }
    host::ProgressList* progress() { return child<host::ProgressList>("progressList"); }

    // One entry per tab, true where that tab is enabled; at start this is {true, false, false,
    // false}.
    QList<bool> availability()
    {
        QList<bool> pages;
        for (int page = 0; page < tabs()->count(); ++page)
            pages.append(tabs()->isTabEnabled(page));
        return pages;
    }
    // setText alone does not connect, so the lost-focus handler is called right after, as leaving
    // the box would do.
    void leaveServerBox(const QString& text)
    {
        serverBox()->setText(text);
        form.field_machine_name_LostFocus();
    }
    // Needs exactly one item with this exact text. The ASSERT ends only this helper, not the
    // calling test.
    void check(QListWidget* list, const char* name, bool checked = true)
    {
        const auto found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        found.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Connected to the server, Sales checked, on the page of the log file.
    void goToProcessPage()
    {
        // Connects, then Next opens the cubes, Sales is checked, a second Next opens the
        // dimensions and a third opens the process page at index 3.
        leaveServerBox(server);
        form.NextButton_Click();
        check(cubes(), "Sales");
        form.NextButton_Click();
        form.NextButton_Click();
        ASSERT_EQ(tabs()->currentIndex(), 3);
    }

    TemporaryRepository repository;
    CubeRefreshForm form;
};

} // namespace

// The expected captions keep their spaces exactly: "OLAP &Server " ends with one and " Process"
// starts with one.
TEST_F(Window, ShowsItsControlsWithTheirCaptionsAndTips)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Process Cubes"));
    child<QFrame>("Frame1");
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"Label5", "Process Olap Cubes and Dimensions"},
                  {"Label1", "OLAP &Server "},
                  {"Label2", "&Database"},
                  {"Label8", "Logfile"}};
    for (const auto& l : labels)
        EXPECT_EQ(child<QLabel>(l.name)->text(), QLatin1String(l.text));
    EXPECT_FALSE(child<QLabel>("Label4")->text().isEmpty());
    const struct {
        const char* name;
        const char* text;
        const char* tip;
    } buttons[] = {
        {"BackButton", "< &Back", ""},
        {"NextButton", "&Next >", ""},
        {"Cancel", "&Cancel", ""},
        {"SelectAllCube", "Select &All", "Select all cubes in the listbox"},
        {"UnselectAllCube", "&Unselect All", "Unselect all cubes in the listbox"},
        {"SelectAll", "Select &All", "Select all dimensions in the listbox"},
        {"UnselectAll", "&Unselect All", "Unselect all dimensions in the listbox"},
        {"defaultDimensions", "&Reset",
         "Reset the dimension selection to the dimensions which are member of the selected cubes"},
        {"BrowseButton", "...", ""},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(child<QPushButton>(b.name)->text(), QLatin1String(b.text));
        EXPECT_EQ(child<QPushButton>(b.name)->toolTip(), QLatin1String(b.tip));
    }
    EXPECT_EQ(serverBox()->toolTip(), QStringLiteral("Name of the machine where the OLAP service runs"));
    EXPECT_EQ(databases()->toolTip(), QStringLiteral("Name of the OLAP service database"));
    EXPECT_TRUE(databases()->isEditable());
    EXPECT_EQ(cubes()->toolTip(), QStringLiteral("Select the cubes which will be processed"));
    EXPECT_EQ(dimensions()->toolTip(), QStringLiteral("Select the dimensions which will be processed"));
    EXPECT_EQ(progress()->toolTip(), QStringLiteral("Progress of the process"));
    EXPECT_EQ(tabs()->count(), 4);
    const QStringList captions{"OLAP Server", "Cubes", "Dimensions", " Process"};
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(tabs()->tabText(page), captions[page]);
}

// With nothing connected only the server page is usable, and only Cancel is enabled.
TEST_F(Window, StartsOnTheServerPageWithNothingElseAvailable)
{
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(availability(), (QList<bool>{true, false, false, false}));
    EXPECT_FALSE(back()->isEnabled());
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_TRUE(cancel()->isEnabled());
    EXPECT_FALSE(form.hasEnded());
}

// The first database, Shop, is selected and only the cube page opens. A blank server name empties
// the list and clears lastServer.
TEST_F(Window, ConnectingListsTheDatabasesAndOpensTheCubePage)
{
    leaveServerBox(server);
    QStringList names;
    for (int i = 0; i < databases()->count(); ++i)
        names.append(databases()->itemText(i));
    EXPECT_EQ(names, (QStringList{"Shop", "Retail"}));
    EXPECT_EQ(databases()->currentText(), QStringLiteral("Shop"));
    EXPECT_EQ(availability(), (QList<bool>{true, true, false, false}));
    EXPECT_TRUE(next()->isEnabled());

    // Leaving the box with blanks takes it all back.
    leaveServerBox(QStringLiteral("   "));
    EXPECT_EQ(databases()->count(), 0);
    EXPECT_EQ(availability(), (QList<bool>{true, false, false, false}));
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_TRUE(form.lastServer.isEmpty());
}

// Each case first connects to the good server, so the test sees a failed connection take back a
// cube page that was open. The box title is "CubeRefresh" in both cases.
TEST_F(Window, ConnectionProblemsAreShownAndLeadBackToTheServerPage)
{
    const struct {
        const char* server;
        const char* message;
    } cases[] = {{"nosuch", "There is no OLAP server named 'nosuch'"}, {"empty", "DSO server has no databases."}};
    for (const auto& c : cases) {
        leaveServerBox(server);
        ASSERT_EQ(availability(), (QList<bool>{true, true, false, false}));
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(QString::fromLatin1(c.message));
        leaveServerBox(QString::fromLatin1(c.server));
        EXPECT_EQ(boxes.shown().value(0).title, QStringLiteral("CubeRefresh"));
        EXPECT_EQ(tabs()->currentIndex(), 0);
        EXPECT_EQ(availability(), (QList<bool>{true, false, false, false}));
        EXPECT_EQ(databases()->count(), 0);
        EXPECT_FALSE(next()->isEnabled());
    }
}

// Checks survive Back and Next for the same database. Choosing another database disables the
// dimension page and brings that database's cubes back with none checked.
TEST_F(Window, TheCubePageListsRegularCubesAndKeepsTheChecksForTheSameDatabase)
{
    leaveServerBox(server);
    form.NextButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(entries(cubes()), (QStringList{"Sales", "Stock", "Empty", "Plain"}));
    EXPECT_TRUE(entries(cubes(), true).isEmpty());
    EXPECT_TRUE(back()->isEnabled());
    EXPECT_TRUE(next()->isEnabled());
    EXPECT_EQ(availability(), (QList<bool>{true, true, true, false}));

    check(cubes(), "Stock");
    form.BackButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(back()->isEnabled());
    form.NextButton_Click();
    EXPECT_EQ(entries(cubes(), true), (QStringList{"Stock"}));

    // Another database: its cubes, none checked.
    form.BackButton_Click();
    // Index 1 is Retail, whose cube list includes a name with a non-ASCII letter.
    databases()->setCurrentIndex(1);
    form.databaseCombo_Click();
    EXPECT_EQ(availability(), (QList<bool>{true, true, false, false}));
    form.NextButton_Click();
    EXPECT_EQ(entries(cubes()), QStringList({"Sales", "Stock", QString::fromUtf8("Café")}));
    EXPECT_TRUE(entries(cubes(), true).isEmpty());

    // Select all checks all three Retail cubes, and unselect all clears them again.
    form.SelectAllCube_Click();
    EXPECT_EQ(entries(cubes(), true).size(), 3);
    form.UnselectAllCube_Click();
    EXPECT_TRUE(entries(cubes(), true).isEmpty());
}

// With every page enabled, reconnecting to the same server selects Shop again and disables the
// dimension and process pages.
TEST_F(Window, LeavingTheServerBoxAgainConnectsAgainAndSelectsTheFirstDatabase)
{
    leaveServerBox(server);
    databases()->setCurrentIndex(1);
    form.databaseCombo_Click();
    form.NextButton_Click();
    form.NextButton_Click();
    ASSERT_EQ(availability(), (QList<bool>{true, true, true, true}));
    form.BackButton_Click();
    form.BackButton_Click();

    leaveServerBox(server);
    EXPECT_EQ(databases()->currentText(), QStringLiteral("Shop"));
    EXPECT_EQ(availability(), (QList<bool>{true, true, false, false}));
    form.NextButton_Click();
    EXPECT_EQ(entries(cubes()).size(), 4);
}

// With only Sales checked, the dimensions it uses (Time and Store) are checked by default.
// Temporary and unused shared dimensions are listed too.
TEST_F(Window, TheDimensionPageFollowsTheCubeSelection)
{
    leaveServerBox(server);
    form.NextButton_Click();
    check(cubes(), "Sales");
    form.NextButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 2);
    // Shared dimensions, temporary ones too; the ones the checked cubes use are checked.
    EXPECT_EQ(entries(dimensions()), (QStringList{"Time", "Store", "Broken", "Scratch", "Unused"}));
    EXPECT_EQ(entries(dimensions(), true), (QStringList{"Time", "Store"}));
    EXPECT_EQ(availability(), (QList<bool>{true, true, true, true}));

    check(dimensions(), "Unused");
    form.NextButton_Click();
    // On the process page Next turns into Finish, and it reverts on Back.
    EXPECT_EQ(next()->text(), QStringLiteral("&Finish"));
    form.BackButton_Click();
    EXPECT_EQ(next()->text(), QStringLiteral("&Next >"));
    EXPECT_EQ(entries(dimensions(), true), (QStringList{"Time", "Store", "Unused"}));

    // A changed cube selection takes the last page away until the dimensions are shown again,
    // and they come back with the default selection of the new cubes.
    form.BackButton_Click();
    // Changing the checked cubes disables the process page. The next visit to the dimensions
    // resets their checks to what the new cubes use, here Store only.
    check(cubes(), "Sales", false);
    check(cubes(), "Stock");
    EXPECT_EQ(availability(), (QList<bool>{true, true, true, false}));
    form.NextButton_Click();
    EXPECT_EQ(entries(dimensions(), true), (QStringList{"Store"}));
    EXPECT_EQ(availability(), (QList<bool>{true, true, true, true}));
}

// An unknown name typed into the editable combo stays on the server page with a message. "retail"
// in lower case then opens Retail's three cubes, so the lookup ignores case.
TEST_F(Window, ADatabaseTheServerDoesNotHaveIsReported)
{
    leaveServerBox(server);
    databases()->setEditText(QStringLiteral("Nope"));
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Database Nope does not exist !"));
    form.NextButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(cubes()->count(), 0);
    EXPECT_FALSE(form.hasEnded());

    databases()->setEditText(QStringLiteral("retail"));
    form.NextButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(cubes()->count(), 3);
}

TEST_F(Window, TheLogFileIsTriedWhenChosenAndWhenTheBoxIsLeft)
{
    const QString writable = repository.file(QStringLiteral("chosen.txt"));
    const QString unwritable = repository.file(QStringLiteral("no/folder/log.txt"));
    QStringList offered;
    QString answer;
    // Stands in for the modal dialog: it records the title, the default suffix and the filters,
    // and returns whatever answer holds.
    form.showSaveDialog = [&](QFileDialog& dialog) {
        offered << dialog.windowTitle() << dialog.defaultSuffix() << dialog.nameFilters().join(QLatin1Char(';'));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        return answer;
    };

    logBox()->setText(QStringLiteral("kept.txt"));
    // An answer equal to the filter is treated as a cancelled dialog, so the box keeps its text.
    answer = QStringLiteral("*.txt"); // cancelled
    form.BrowseButton_Click();
    EXPECT_EQ(logBox()->text(), QStringLiteral("kept.txt"));
    EXPECT_EQ(offered, (QStringList{"Save Logfile", "txt", "*.txt"}));

    answer = writable;
    // A chosen path is tried at once, which creates the file.
    form.BrowseButton_Click();
    EXPECT_EQ(logBox()->text(), writable);
    EXPECT_TRUE(QFile::exists(writable));

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Unable to write to file '") + unwritable + QLatin1Char('\''));
    answer = unwritable;
    // A path that cannot be written shows the message and clears the box.
    form.BrowseButton_Click();
    EXPECT_TRUE(logBox()->text().isEmpty());

    logBox()->setText(QStringLiteral("  "));
    // A blank box is left as it is, with no message.
    form.errorfilename_LostFocus();
    EXPECT_EQ(logBox()->text(), QStringLiteral("  "));
    boxes.expect(QStringLiteral("Unable to write to file '") + unwritable + QLatin1Char('\''));
    logBox()->setText(unwritable);
    form.errorfilename_LostFocus();
    EXPECT_TRUE(logBox()->text().isEmpty());
}

// Finish runs every step. The virtual cube Both fails because Stock was not processed, and the run
// goes on to SalesView. Afterwards Cancel reads Close, only the process page is enabled, no log
// file is written without a log name, and Close ends the program with exitSuccess.
TEST_F(Window, FinishRunsOnceAndShowsTheProgress)
{
    goToProcessPage();
    form.NextButton_Click();

    const QStringList expected =
        stamped({"Processing database 'Shop'", "Processing shared dimensions", "Processing shared dimension 'Time'",
                 "Processing shared dimension 'Store'", "Processing cubes", "Processing cube 'Sales'",
                 "Processing virtual cube 'Both'", "Error during processing virtual cube 'Both'",
                 "The virtual cube 'Both' cannot be processed: its source cube 'Stock' has not been processed. "
                 "OlapStore.Process",
                 "Processing virtual cube 'SalesView'", "Processing cubes and dimensions finished"});
    EXPECT_EQ(entries(progress()), expected);
    EXPECT_EQ(progress()->currentRow(), progress()->count() - 1);
    EXPECT_EQ(cancel()->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(cancel()->isEnabled());
    EXPECT_FALSE(next()->isEnabled());
    EXPECT_FALSE(back()->isEnabled());
    EXPECT_EQ(availability(), (QList<bool>{false, false, false, true}));
    EXPECT_FALSE(form.running);
    EXPECT_FALSE(form.hasEnded());
    EXPECT_EQ(cubeState(server, QStringLiteral("Shop"), QStringLiteral("SalesView")), 1);
    // The empty name gives the repository folder itself, where no .txt or .log file may appear.
    EXPECT_TRUE(
        QDir(repository.file(QString())).entryList({QStringLiteral("*.txt"), QStringLiteral("*.log")}).isEmpty());

    form.Cancel_Click();
    EXPECT_TRUE(form.hasEnded());
    EXPECT_EQ(form.exitCode(), exitSuccess);
}

// The log starts with a line holding one space, followed by every progress line: 1 + 11 = 12.
TEST_F(Window, FinishWithALogWritesTheProgressToIt)
{
    goToProcessPage();
    const QString path = repository.file(QStringLiteral("window.log"));
    logBox()->setText(path);
    form.errorfilename_LostFocus();
    form.NextButton_Click();
    QStringList expected{QStringLiteral(" ")};
    expected.append(entries(progress()));
    EXPECT_EQ(logLines(repository.readFile(QStringLiteral("window.log"))), expected);
    EXPECT_EQ(expected.size(), 12);
}

// Each pass uses its own form, because a cancelled run ends it. The queued call runs while the run
// is processing events after the second line, so the list stops at 2 lines. The log holds the
// space line, those two lines and the cancel line: 4 lines. Sales is left unprocessed, with state
// 0.
TEST_F(Window, CancellingOrClosingDuringARunEndsTheLogAndTheProgram)
{
    for (const bool byClosing : {false, true}) {
        CubeRefreshForm run;
        run.clock = pinnedClock();
        run.Form_Load(QString());
        auto* box = run.findChild<QLineEdit*>(QStringLiteral("field_machine_name"));
        box->setText(server);
        run.field_machine_name_LostFocus();
        run.NextButton_Click();
        // Row 0 is Sales.
        run.findChild<QListWidget*>(QStringLiteral("cubeList"))->item(0)->setCheckState(Qt::Checked);
        run.NextButton_Click();
        run.NextButton_Click();
        const QString path = repository.file(QStringLiteral("cancel.log"));
        QFile::remove(path);
        run.findChild<QLineEdit*>(QStringLiteral("errorfilename"))->setText(path);
        auto* list = run.findChild<host::ProgressList*>(QStringLiteral("progressList"));
        // The user stops the run once two lines are shown; it is served before the next line.
        QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, &run, [&] {
            if (list->count() == 2)
                QMetaObject::invokeMethod(
                    &run, [&] { byClosing ? (void)run.close() : run.Cancel_Click(); }, Qt::QueuedConnection);
        });
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Processing cancelled !"));
        run.NextButton_Click();

        SCOPED_TRACE(byClosing ? "closing" : "cancelling");
        EXPECT_EQ(list->count(), 2);
        const QStringList lines = logLines(repository.readFile(QStringLiteral("cancel.log")));
        EXPECT_EQ(lines.size(), 4);
        EXPECT_EQ(lines.last(), QStringLiteral("Processing canceled !"));
        EXPECT_TRUE(run.hasEnded());
        EXPECT_EQ(run.exitCode(), exitAborted);
        EXPECT_FALSE(run.running);
        EXPECT_EQ(cubeState(server, QStringLiteral("Shop"), QStringLiteral("Sales")), 0);
    }
}

TEST_F(Window, ACheckedCubeThatIsGoneAtFinishEndsTheProgram)
{
    goToProcessPage();
    // The rename is made with signals blocked, so the form keeps the item checked without reacting
    // to the new name.
    cubes()->blockSignals(true);
    cubes()->findItems(QStringLiteral("Sales"), Qt::MatchExactly).first()->setText(QStringLiteral("Gone"));
    cubes()->blockSignals(false);
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Cube Gone does not exist."));
    // Finish finds no cube named Gone and ends the program with exitAborted before any progress
    // line.
    form.NextButton_Click();
    EXPECT_TRUE(form.hasEnded());
    EXPECT_EQ(form.exitCode(), exitAborted);
    EXPECT_EQ(progress()->count(), 0);
}

// With "one two" on the command line, the form still loads. A run with every dimension unchecked
// still processes Time and Store, the dimensions of the checked cube.
TEST_F(Window, StrayTokensMakeTheRunTakeTheDimensionsOfTheCheckedCubes)
{
    CubeRefreshForm run;
    run.clock = pinnedClock();
    run.Form_Load(QStringLiteral("one two"));
    ASSERT_FALSE(run.hasEnded());
    run.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(server);
    run.field_machine_name_LostFocus();
    run.NextButton_Click();
    run.findChild<QListWidget*>(QStringLiteral("cubeList"))->item(0)->setCheckState(Qt::Checked);
    run.NextButton_Click();
    run.UnselectAll_Click();
    run.NextButton_Click();
    run.NextButton_Click();
    EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QStringLiteral("Time")), 1);
    EXPECT_EQ(dimensionState(server, QStringLiteral("Shop"), QStringLiteral("Store")), 1);
}

TEST_F(Window, EnterInTheServerBoxMovesOnAndConnects)
{
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // Focus behaviour can only be tested where the window really gets focus, so the test is
    // skipped elsewhere.
    if (!form.isActiveWindow())
        GTEST_SKIP() << "the platform gives the window no focus";
    serverBox()->setFocus();
    serverBox()->setText(server);
    // 13 is the Enter key code. It leaves the box, which connects, and a connected server moves
    // focus to Next.
    form.field_machine_name_KeyPress(13);
    // Leaving the box connected; a connected server hands the focus on to Next.
    EXPECT_EQ(databases()->count(), 2);
    EXPECT_TRUE(next()->hasFocus());
    EXPECT_EQ(availability(), (QList<bool>{true, true, false, false}));
    form.close();
}

TEST_F(Window, AButtonPressedByItsAccessKeyLetsTheEditedServerBeCheckedFirst)
{
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    if (!form.isActiveWindow())
        GTEST_SKIP() << "the platform gives the window no focus";
    leaveServerBox(server);
    serverBox()->setFocus();
    serverBox()->setText(QStringLiteral("nosuch"));
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("There is no OLAP server named 'nosuch'"));
    // Next is pressed while the box holds an edited name. The form checks that server first, fails
    // and stays on page 0 with only that page enabled.
    form.NextButton_Click();
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(availability(), (QList<bool>{true, false, false, false}));
    form.close();
}

namespace {

// A database of the given number of regular cubes, each with a shared dimension of its own.
QByteArray wideDocument(int cubes)
{
    // Builds the JSON by hand: cube Ci uses shared dimension Di, with one level L and one measure
    // M. For cubes = 2 it lists D0 and D1, then C0 and C1, with a comma and a newline before every
    // entry except the first.
    QByteArray dimensions;
    QByteArray cubeList;
    for (int i = 0; i < cubes; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray separator = i ? ",\n" : "";
        dimensions += separator + R"({ "name": "D)" + n + R"(", "levels": [ { "name": "L" } ] })";
        cubeList += separator + R"({ "name": "C)" + n + R"(", "dimensions": [ { "shared": "D)" + n +
                    R"(" } ], "measures": [ { "name": "M" } ] })";
    }
    return R"({ "name": "Wide", "dimensions": [ )" + dimensions + R"( ], "cubes": [ )" + cubeList + " ] }";
}

} // namespace

TEST(WideWindow, EachListButtonRepaintsItsListOnceHoweverManyEntriesItChanges)
{
    // With 2000 cubes and 2000 dimensions, a list that repainted per item would show many paint
    // events, so exactly one paint per click proves the changes are batched.
    constexpr int objects = 2000;
    TemporaryRepository repository;
    repository.write(server, QStringLiteral("1-wide.json"), wideDocument(objects));
    CubeRefreshForm form;
    form.clock = pinnedClock();
    form.Form_Load(QString());
    form.resize(600, 450);
    form.show();
    QApplication::processEvents();
    form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(server);
    form.field_machine_name_LostFocus();
    form.NextButton_Click();
    auto* cubes = form.findChild<QListWidget*>(QStringLiteral("cubeList"));
    auto* dimensions = form.findChild<QListWidget*>(QStringLiteral("dimensionList"));
    ASSERT_EQ(cubes->count(), objects);

    const struct {
        const char* button;
        QListWidget* list;
        int checkedAfter;
    } actions[] = {
        {"SelectAllCube", cubes, objects},    {"UnselectAllCube", cubes, 0}, {"SelectAllCube", cubes, objects},
        {"NextButton", nullptr, 0},           {"UnselectAll", dimensions, 0}, {"SelectAll", dimensions, objects},
        {"UnselectAll", dimensions, 0},       {"defaultDimensions", dimensions, objects},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.button);
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(action.button));
        ASSERT_NE(button, nullptr);
        // An action without a list (Next) only moves to the dimension page and counts nothing.
        if (!action.list) {
            button->click();
            QApplication::processEvents();
            continue;
        }
        // What the page's loading left to paint is painted first.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        host::testsupport::PaintCounter counter;
        action.list->viewport()->installEventFilter(&counter);
        button->click();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        action.list->viewport()->removeEventFilter(&counter);
        // Reset checks all 2000 dimensions, because every cube is checked and each uses its own
        // dimension.
        EXPECT_EQ(entries(action.list, true).size(), action.checkedAfter);
        EXPECT_EQ(counter.paints, 1);
    }
    // After all the actions the form must still be on the dimension page.
    EXPECT_EQ(form.findChild<QTabWidget*>(QStringLiteral("ProcessTabs"))->currentIndex(), 2);
    form.close();
}
