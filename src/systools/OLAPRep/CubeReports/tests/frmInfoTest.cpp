/*
 * Exercises the selection dialog frmInfo on its own, with no report behind it. The dialog is
 * filled from a ListTable of object rows and a TreeTable of section rows. The tests check its
 * controls, how the tables become the list and the section tree, how checks are stored under
 * per-section keys and restored, sorting by header clicks, the rule tying parent and child
 * sections, the results of Report and Close read back through GetFirstTab and GetSecondTab, and
 * how the help file is opened. The fixture's load fills the dialog as a report would, and the
 * tests call LoadCheckedItems only after it.
 */
#include "ReportFixture.h"

#include "cubereports/ReportSettings.h"
#include "cubereports/frmInfo.h"

#include "BytesFolder.h"
#include "NameKinds.h"
#include "host/NativeNames.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace cubereports;

namespace {

// Settings section under which the dialog stores and reads back its selections.
const QString Section = QStringLiteral("Cubes");

// The cube report's section tree.
TreeTable cubeTree()
{
    // A parent of 0 makes a top-level row with an empty parent key. Any other number points at
    // that row's treeKey. Every row starts unchecked.
    auto row = [](int n, const char* caption, int parent) {
        return TreeRow{treeKey(n), QLatin1String(caption), parent ? treeKey(parent) : QString(), false};
    };
    // Seven sections, five of them top-level: Data Sources sits under Partitions and Level Name
    // under Dimension.
    return {row(1, "Connected Roles", 0), row(2, "Partitions", 0), row(3, "Data Sources", 2), row(4, "Dimension", 0),
            row(5, "Level Name", 4),      row(6, "Measures", 0),   row(7, "Calculated Members", 0)};
}

// Three cubes. The lower-case "budget" and the sizes kept as text let the sorting tests show how
// the dialog compares.
ListTable cubeList()
{
    return {{QStringLiteral("Retail"), QStringLiteral("Sales"), QStringLiteral("2.50 MB"), QStringLiteral("Processed"), false},
            {QStringLiteral("Retail"), QStringLiteral("budget"), QStringLiteral("10.00 MB"), QStringLiteral("Not Processed"), false},
            {QStringLiteral("Cafe"), QStringLiteral("Kaffee"), QStringLiteral("0.00 MB"), QStringLiteral("Processed"), false}};
}

class SelectionDialog : public reportstest::ReportTest {
protected:
    // Widths are given as numbers that the dialog divides by 15.
    void load(const ListTable& list = cubeList(), const TreeTable& tree = cubeTree())
    {
        dialog.SetFirstTab(list);
        dialog.setColumnHeaders({QStringLiteral("Database"), QStringLiteral("Cube"), QStringLiteral("Size"), QStringLiteral("Status")});
        dialog.setColumnAlign({AlignRight, AlignLeft, AlignRight, AlignLeft});
        dialog.setColumnWidth({1600, 3200, 800, 1600});
        dialog.SetSecondTab(tree);
        dialog.setCaption(QStringLiteral("Cube Information"));
    }

    // Records a failure naming the control when none is found, and returns whatever the lookup
    // gave.
    template <class T>
    T* child(const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTreeWidget* list() { return child<QTreeWidget>("lstCubes"); }
    QTreeWidget* tree() { return child<QTreeWidget>("tvInformation"); }
    // Row numbers are the same ones cubeTree passes to treeKey.
    QTreeWidgetItem* node(int row) { return dialog.nodeByKey(treeKey(row)); }
    bool nodeChecked(int row) { return node(row)->checkState(0) == Qt::Checked; }

    // Reads the column in display order, so after a sort it shows the sorted order.
    QStringList listColumn(int column)
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(column);
        return texts;
    }

    frmInfo dialog;
};

} // namespace

TEST_F(SelectionDialog, HasItsControls)
{
    load();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Cube Information"));
    auto* tabs = child<QTabWidget>("tabInfo");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("C&ubes"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("&Information"));
    EXPECT_EQ(tabs->widget(0), list());
    EXPECT_EQ(tabs->widget(1), tree());
    EXPECT_EQ(child<QCheckBox>("chkIndex")->text(), QStringLiteral("Index in report"));
    EXPECT_EQ(child<QGroupBox>("frConnection")->title(), QStringLiteral("Current Connection."));
    EXPECT_NE(child<QLabel>("lblServer"), nullptr);
    EXPECT_NE(dialog.findChild<ImageList*>(QStringLiteral("imlSort")), nullptr);
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"cmdSelAll", "Select &All"}, {"cmdSelNone", "Select &None"}, {"cmdReport", "&Report"}, {"cmdClose", "&Close"}};
    for (const auto& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        EXPECT_EQ(button->text(), QLatin1String(b.caption));
        // None of the buttons is a default button.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    // The caption setters still change the tab text and the server label after loading.
    dialog.setFirstTabCaption(QStringLiteral("R&oles"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("R&oles"));
    dialog.setServerCaption(QStringLiteral("OLAP Server:   srv"));
    EXPECT_EQ(child<QLabel>("lblServer")->text(), QStringLiteral("OLAP Server:   srv"));
}

TEST_F(SelectionDialog, LoadFillsListAndTreeFromTheTables)
{
    EXPECT_FALSE(dialog.isLoaded());
    load();
    EXPECT_TRUE(dialog.isLoaded());
    EXPECT_EQ(dialog.LastAction(), laNone);

    ASSERT_EQ(list()->columnCount(), 4);
    EXPECT_EQ(list()->headerItem()->text(1), QStringLiteral("Cube"));
    // Integer division: 3200 / 15 gives 213.
    EXPECT_EQ(list()->columnWidth(1), 3200 / 15);
    // The first column is left-aligned whatever was asked; the others as asked.
    EXPECT_TRUE(Qt::Alignment(list()->headerItem()->textAlignment(0)) & Qt::AlignLeft);
    EXPECT_TRUE(Qt::Alignment(list()->topLevelItem(0)->textAlignment(2)) & Qt::AlignRight);
    EXPECT_EQ(listColumn(1), (QStringList{QStringLiteral("Sales"), QStringLiteral("budget"), QStringLiteral("Kaffee")}));
    EXPECT_EQ(listColumn(3).at(1), QStringLiteral("Not Processed"));

    // Five top-level sections with the two children under their parents, and every section that
    // has children is expanded.
    ASSERT_EQ(tree()->topLevelItemCount(), 5);
    EXPECT_EQ(node(3)->parent(), node(2));
    EXPECT_EQ(node(5)->parent(), node(4));
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_TRUE((*it)->isExpanded() || (*it)->childCount() == 0);
}

// The check state is an optional Boolean. Row 0 holds true and is checked, row 1 holds no value,
// and row 2 holds false; both of these are unchecked.
TEST_F(SelectionDialog, ListCheckBoxesComeFromBooleansOnly)
{
    ListTable rows = cubeList();
    rows[0].checked = true;
    rows[1].checked.reset();  // no Boolean: unchecked
    load(rows);
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list()->topLevelItem(2)->checkState(0), Qt::Unchecked);
}

// Joined with no separator, "A"+"BC" and "AB"+"C" would both read "ABC". All three rows are still
// listed, so the dialog tells them apart.
TEST_F(SelectionDialog, ObjectsWhoseNamesJoinAlikeAreAllListed)
{
    ListTable rows = {{QStringLiteral("A"), QStringLiteral("BC"), {}, {}, false},
                      {QStringLiteral("AB"), QStringLiteral("C"), {}, {}, false},
                      {QStringLiteral("D"), QStringLiteral("E"), {}, {}, false}};
    load(rows);
    EXPECT_EQ(listColumn(1), (QStringList{QStringLiteral("BC"), QStringLiteral("C"), QStringLiteral("E")}));
}

// Appends a copy of the Sales row and then "Z". Only the first three rows are listed, so the copy
// ends the list and "Z" after it is dropped.
TEST_F(SelectionDialog, AnObjectListedTwiceEndsTheList)
{
    ListTable rows = cubeList();
    rows.push_back(rows[0]);
    rows.push_back({QStringLiteral("Z"), QStringLiteral("Z"), {}, {}, false});
    load(rows);
    EXPECT_EQ(list()->topLevelItemCount(), 3);
}

// With nothing stored, every section is checked and every object unchecked, even row 0 that
// arrived checked, and the index is off.
TEST_F(SelectionDialog, FirstUseChecksEverySectionAndNoObject)
{
    ListTable rows = cubeList();
    rows[0].checked = true;
    load(rows);
    dialog.LoadCheckedItems(Section);
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Checked) << (*it)->text(0).toStdString();
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        EXPECT_EQ(list()->topLevelItem(i)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(dialog.chkIndexValue(), 0);
}

TEST_F(SelectionDialog, SelectionsAreStoredUnderTheirKeysAndComeBack)
{
    load();
    dialog.LoadCheckedItems(Section);
    node(3)->setCheckState(0, Qt::Unchecked);  // Data Sources
    node(6)->setCheckState(0, Qt::Unchecked);  // Measures
    list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    child<QCheckBox>("chkIndex")->setChecked(true);
    // Sections are stored under "parent_caption" with "Root" for top-level rows, objects under
    // "database_object", and the index under "ReportPageWithIndex". "X" means checked and " "
    // unchecked.
    dialog.SaveCheckedItems(Section);

    using settings::selection;
    EXPECT_EQ(selection(Section, QStringLiteral("Root_Partitions"), {}), QStringLiteral("X"));
    EXPECT_EQ(selection(Section, QStringLiteral("Partitions_Data Sources"), {}), QStringLiteral(" "));
    EXPECT_EQ(selection(Section, QStringLiteral("Dimension_Level Name"), {}), QStringLiteral("X"));
    EXPECT_EQ(selection(Section, QStringLiteral("Root_Measures"), {}), QStringLiteral(" "));
    EXPECT_EQ(selection(Section, QStringLiteral("Retail_budget"), {}), QStringLiteral("X"));
    EXPECT_EQ(selection(Section, QStringLiteral("Retail_Sales"), {}), QStringLiteral(" "));
    EXPECT_EQ(selection(Section, QStringLiteral("ReportPageWithIndex"), {}), QStringLiteral("X"));

    // A later run restores them.
    frmInfo later;
    later.SetFirstTab(cubeList());
    later.setColumnHeaders({QStringLiteral("Database"), QStringLiteral("Cube")});
    later.SetSecondTab(cubeTree());
    later.LoadCheckedItems(Section);
    EXPECT_EQ(later.nodeByKey(treeKey(3))->checkState(0), Qt::Unchecked);
    EXPECT_EQ(later.nodeByKey(treeKey(2))->checkState(0), Qt::Checked);
    EXPECT_EQ(later.chkIndexValue(), 1);
    auto* laterList = later.findChild<QTreeWidget*>(QStringLiteral("lstCubes"));
    EXPECT_EQ(laterList->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(laterList->topLevelItem(0)->checkState(0), Qt::Unchecked);
}

// Only the exact value "X" checks an item: a lower-case "x" for Measures (node 6) and "X " with a
// trailing space leave theirs unchecked.
TEST_F(SelectionDialog, OnlyAnExactXChecks)
{
    settings::setSelection(Section, QStringLiteral("Root_Measures"), QStringLiteral("x"));
    settings::setSelection(Section, QStringLiteral("Retail_Sales"), QStringLiteral("X "));
    settings::setSelection(Section, QStringLiteral("Cafe_Kaffee"), QStringLiteral("X"));
    load();
    dialog.LoadCheckedItems(Section);
    EXPECT_FALSE(nodeChecked(6));
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list()->topLevelItem(2)->checkState(0), Qt::Checked);
}

TEST_F(SelectionDialog, HeaderClicksSortAndShowTheirPicture)
{
    load();
    // Clicks count columns from 1, so clicking 2 sorts the Cube names in column 1. "budget,
    // Kaffee, Sales" shows that case is ignored: a case-sensitive order would put "budget" last.
    dialog.lstCubes_ColumnClick(2);
    EXPECT_EQ(dialog.SortColumn(), 2);
    EXPECT_EQ(dialog.headerImage(2), QStringLiteral("asc"));
    EXPECT_EQ(listColumn(1), (QStringList{QStringLiteral("budget"), QStringLiteral("Kaffee"), QStringLiteral("Sales")}));

    dialog.lstCubes_ColumnClick(2);
    EXPECT_EQ(dialog.headerImage(2), QStringLiteral("desc"));
    EXPECT_EQ(listColumn(1), (QStringList{QStringLiteral("Sales"), QStringLiteral("Kaffee"), QStringLiteral("budget")}));

    dialog.lstCubes_ColumnClick(2);
    EXPECT_EQ(dialog.headerImage(2), QStringLiteral("asc"));
    EXPECT_EQ(dialog.SortOrder(), Qt::AscendingOrder);

    // Sizes sort as text.
    dialog.lstCubes_ColumnClick(3);
    // Sorting by another column clears the picture on the previous one.
    EXPECT_EQ(dialog.headerImage(2), QString());
    EXPECT_EQ(dialog.headerImage(3), QStringLiteral("asc"));
    // As text, "10.00 MB" comes before "2.50 MB" because '1' sorts before '2'.
    EXPECT_EQ(listColumn(2), (QStringList{QStringLiteral("0.00 MB"), QStringLiteral("10.00 MB"), QStringLiteral("2.50 MB")}));

    // A real click on a header does the same.
    list()->header()->sectionClicked(0);
    // Header section 0 is sort column 1, and "Cafe" comes before "Retail".
    EXPECT_EQ(dialog.SortColumn(), 1);
    EXPECT_EQ(listColumn(0).first(), QStringLiteral("Cafe"));
}

TEST_F(SelectionDialog, ReportReturnsTheTablesInDisplayOrderWithTheirChecks)
{
    load();
    dialog.LoadCheckedItems(Section);
    dialog.lstCubes_ColumnClick(2);  // budget, Kaffee, Sales
    list()->topLevelItem(2)->setCheckState(0, Qt::Checked);  // Sales
    node(7)->setCheckState(0, Qt::Unchecked);
    dialog.cmdReport_Click();
    EXPECT_EQ(dialog.LastAction(), laReport);
    EXPECT_FALSE(dialog.isVisible());

    ListTable rows;
    TreeTable sections;
    // Rows come back in display order after the sort, and every check is a definite true or false.
    // sections[6] is Calculated Members (node 7).
    dialog.GetFirstTab(rows);
    dialog.GetSecondTab(sections);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (ListRow{QStringLiteral("Retail"), QStringLiteral("budget"), QStringLiteral("10.00 MB"), QStringLiteral("Not Processed"), false}));
    EXPECT_EQ(rows[2].object, QStringLiteral("Sales"));
    EXPECT_EQ(rows[2].checked, std::optional<bool>(true));
    EXPECT_EQ(sections[6].checked, std::optional<bool>(false));
    EXPECT_EQ(sections[0].checked, std::optional<bool>(true));
}

TEST_F(SelectionDialog, CloseLeavesTheTablesAsHandedIn)
{
    load();
    list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Close discards the check made in the list, so the rows come back exactly as handed in.
    dialog.cmdClose_Click();
    EXPECT_EQ(dialog.LastAction(), laCancel);
    ListTable rows;
    dialog.GetFirstTab(rows);
    EXPECT_EQ(rows, cubeList());
}

TEST_F(SelectionDialog, TheCloseBoxIsCloseAndEscapeDoesNothing)
{
    load();
    dialog.show();
    // Escape neither hides the dialog nor sets an action, while closing the window counts as
    // Close.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.LastAction(), laNone);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.LastAction(), laCancel);
}

TEST_F(SelectionDialog, SectionRuleKeepsChildrenAndParentsConsistent)
{
    // LoadCheckedItems starts every section checked, as on first use.
    load();
    dialog.LoadCheckedItems(Section);
    // Unchecking Partitions unchecks Data Sources.
    node(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(nodeChecked(3));
    // Checking Partitions leaves Data Sources as it was.
    node(2)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(nodeChecked(3));
    // Checking Data Sources checks Partitions.
    node(2)->setCheckState(0, Qt::Unchecked);
    node(3)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(nodeChecked(2));
    // Unchecking a child leaves the parent checked.
    node(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(nodeChecked(2));
}

TEST_F(SelectionDialog, SelectAllAndNoneActOnTheVisibleTabOnly)
{
    load();
    dialog.LoadCheckedItems(Section);
    auto* tabs = child<QTabWidget>("tabInfo");
    // Tab 0, the list, is current after loading.
    dialog.cmdSelAll_Click();  // list tab
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        EXPECT_EQ(list()->topLevelItem(i)->checkState(0), Qt::Checked);
    node(6)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(nodeChecked(6));  // the tree was not touched

    tabs->setCurrentIndex(1);
    dialog.cmdSelNone_Click();
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list()->topLevelItem(0)->checkState(0), Qt::Checked);  // the list was not touched

    // Select All checks every section, children too, without the rule getting in the way.
    child<QPushButton>("cmdSelAll")->click();
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Checked);
}

TEST_F(SelectionDialog, SectionsNeverStayCollapsed)
{
    load();
    // A collapse is undone straight away.
    tree()->collapseItem(node(2));
    EXPECT_TRUE(node(2)->isExpanded());
}

TEST_F(SelectionDialog, ATreeRowWithAnUnknownParentEndsTheTree)
{
    TreeTable sections = cubeTree();
    // sections[2] is Data Sources (row 3), and its parent key matches no row. Loading stops there:
    // only Connected Roles and Partitions are shown, and later rows such as Dimension are absent.
    sections[2].parentKey = QStringLiteral("VYXKey99");
    load(cubeList(), sections);
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.nodeByKey(treeKey(4)), nullptr);
}

TEST_F(SelectionDialog, AShowingEndsWhenTheDialogHides)
{
    load();
    // Fires once exec has started its loop, so the click ends the showing by hiding the dialog.
    QTimer::singleShot(0, &dialog, [this] { child<QPushButton>("cmdReport")->click(); });
    QTimer::singleShot(5000, &dialog, [this] { dialog.hide(); });  // a way out if the click never comes
    dialog.exec();
    EXPECT_EQ(dialog.LastAction(), laReport);
}

TEST_F(SelectionDialog, F1OpensTheHelpFileOnlyWhenOneIsInstalled)
{
    load();
    dialog.setHelpContextID(20110);
    EXPECT_TRUE(frmInfo::helpFilePath().endsWith(QStringLiteral("/HTML_help/Sys-man-Report.chm")));
    // With no help file installed, F1 hands nothing to the desktop.
    ASSERT_FALSE(QFileInfo::exists(frmInfo::helpFilePath()));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &f1);
    EXPECT_TRUE(desktop.documents.isEmpty());
}

// An installed help file that the desktop has no program for is named in a box, as the help
// system of the tools' original platform said it could not open it.
TEST_F(SelectionDialog, AHelpFileTheDesktopCannotOpenIsNamedInABox)
{
    // An empty file is enough to count as an installed help file.
    QTemporaryDir folder;
    const QString help = folder.path() + QStringLiteral("/Sys-man-Report.chm");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    frmInfo::showHelpFile(help);
    EXPECT_EQ(desktop.documents, QStringList{help});
    EXPECT_TRUE(boxes.shown().isEmpty());

    // With the desktop set not to open the file, a box titled "CubeReports" names it.
    desktop.opens = false;
    boxes.expect(QStringLiteral("Can't open the help file ") + help);
    frmInfo::showHelpFile(help);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("CubeReports"));
}

// A help file in a folder whose name holds any bytes is found and handed to the desktop by its bytes.
TEST_F(SelectionDialog, AHelpFileInAFolderOfAnyNameIsOpened)
{
    // Each kind gives a folder name as raw bytes. decodeNativeName turns the file's native path
    // into the string that the desktop must receive unchanged.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        files.write(bytes + "/Sys-man-Report.chm", "");
        const QString help = host::decodeNativeName(files.path(bytes + "/Sys-man-Report.chm"));
        desktop.documents.clear();
        frmInfo::showHelpFile(help);
        EXPECT_EQ(desktop.documents, QStringList{help});
    }
}
