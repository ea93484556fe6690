/*
 * Tests the list of a comparison side's server scripts. Bound to a side set to existing exports,
 * RefreshImage reads the scripts files below the side's export folder and shows one schema and
 * script row per script. A row picked by click or by a key that moves the selection sets schema()
 * and script(), and the next RefreshImage clears that pick. Header clicks turn the sort order
 * round. An empty side or a repeated key shows a message box, except that an empty side stays
 * quiet when the operation state says an error was shown already.
 */
#include "ScriptList.h"

#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"

#include "host/Error.h"

#include "ScriptedMessageBoxes.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

using host::testsupport::ScriptedMessageBoxes;

namespace {

class ScriptListTest : public ::testing::Test {
protected:
    ScriptListTest()
    {
        // Choosing existing exports before binding makes the list read from the folder that
        // showExports sets.
        side.findChild<QRadioButton*>(QStringLiteral("optUseExistingExport"))->click();
        list.BindTo(&side);
    }

    // The side shows the exports below root.
    void showExports(const QString& root) { side.findChild<DirCtrl*>(QStringLiteral("dirExport"))->setPath(root); }

    QStringList rows() const
    {
        QStringList result;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            result << view->topLevelItem(i)->text(0) + QLatin1Char('.') + view->topLevelItem(i)->text(1);
        return result;
    }

    // Exports of WHSSAL12 with the scripts CONTROL and LOAD, and of GENERIC (never listed), read
    // into the list.
    void showTwoScripts()
    {
        const QString root = work.folder(QStringLiteral("exports"));
        formtest::makeExport(root, QStringLiteral("WHSSAL12"),
                             {{QStringLiteral("scripts.sql"),
                               formtest::scriptsFile(QStringLiteral("WHSSAL12"),
                                                     {{QStringLiteral("LOAD"), QStringLiteral("a")},
                                                      {QStringLiteral("CONTROL"), QStringLiteral("b")}})}});
        formtest::makeExport(root, QStringLiteral("GENERIC"),
                             {{QStringLiteral("scripts.sql"),
                               formtest::scriptsFile(QStringLiteral("GENERIC"),
                                                     {{QStringLiteral("RUN_X"), QStringLiteral("c")}})}});
        showExports(root);
        list.RefreshImage();
    }

    void clickRow(int index) { formtest::clickRow(view, view->topLevelItem(index)); }
    void pressKey(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    // The header's signal is emitted directly, as a mouse click on that section would emit it.
    void clickHeader(int column) { emit view->header()->sectionClicked(column); }

    formtest::WorkArea work;
    DiffEnvironment side;
    ScriptList list;
    // Members are built in declaration order, so list already exists when this lookup runs.
    QTreeWidget* view = list.findChild<QTreeWidget*>(QStringLiteral("lstScripts"));
};

TEST_F(ScriptListTest, ListsTheSideScriptsAndPicksOneByAClickUntilTheNextReload)
{
    showTwoScripts();
    // Rows come in name order, CONTROL before LOAD, although the scripts file lists LOAD first.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("WHSSAL12.CONTROL"), QStringLiteral("WHSSAL12.LOAD")}));
    EXPECT_FALSE(list.SettingsOK());
    // With nothing picked, schema() throws host::Error rather than returning an empty name.
    EXPECT_THROW(list.schema(), host::Error);

    formtest::SignalCounter clicks(&list, &ScriptList::ItemClick);
    clickRow(1);
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_TRUE(list.SettingsOK());
    EXPECT_EQ(list.schema(), QStringLiteral("WHSSAL12"));
    EXPECT_EQ(list.script(), QStringLiteral("LOAD"));

    // RefreshImage drops the pick and the selection even though the same two rows come back.
    list.RefreshImage();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_FALSE(list.SettingsOK());
    EXPECT_TRUE(view->selectedItems().isEmpty());
}

TEST_F(ScriptListTest, AKeyThatMovesTheSelectionPicksTheRowItShows)
{
    showTwoScripts();
    view->setCurrentItem(view->topLevelItem(1));
    clickRow(1);
    ASSERT_EQ(list.script(), QStringLiteral("LOAD"));

    // Key_Up moves the selection to row 0, and the pick follows the moved selection, not only
    // clicks.
    pressKey(Qt::Key_Up);
    ASSERT_EQ(view->selectedItems(), QList<QTreeWidgetItem*>{view->topLevelItem(0)});
    EXPECT_EQ(list.schema(), QStringLiteral("WHSSAL12"));
    EXPECT_EQ(list.script(), QStringLiteral("CONTROL"));
    // Key_End jumps to the last row, LOAD.
    pressKey(Qt::Key_End);
    EXPECT_EQ(list.script(), QStringLiteral("LOAD"));

    // A reload still leaves nothing picked.
    list.RefreshImage();
    EXPECT_FALSE(list.SettingsOK());
}

TEST_F(ScriptListTest, ASideWithoutScriptsIsReportedWithItsDescription)
{
    const QString empty = work.folder(QStringLiteral("nothing"));
    showExports(empty);

    {
        ScriptedMessageBoxes boxes;
        // The message names the side by its description, "Exports in" plus the folder, after a CR
        // LF.
        boxes.expect(QStringLiteral("No scripts found in \r\nExports in ") + empty);
        list.RefreshImage();
    }
    EXPECT_EQ(view->topLevelItemCount(), 0);
    // After the box is shown, the operation state is idle.
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(ScriptListTest, AReportedFailureOfTheSideKeepsTheEmptyListQuiet)
{
    showExports(work.folder(QStringLiteral("nothing")));
    setOperationState(StateErrorShown); // the side has told its own failure already
    list.RefreshImage();                // a box would fail the test
    // The quiet path also puts the state back to idle.
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(ScriptListTest, TwoRowsWithTheSameKeyStopTheFillAndKeepWhatWasListed)
{
    const QString root = work.folder(QStringLiteral("twice"));
    const QByteArray once = formtest::scriptsFile(QStringLiteral("S"), {{QStringLiteral("A"), QStringLiteral("x")}});
    const QByteArray other = formtest::scriptsFile(QStringLiteral("S"), {{QStringLiteral("B"), QStringLiteral("y")}});
    // The file lists A twice and then B. The second A stops the fill with a box, so B is never
    // added and only S.A remains.
    formtest::makeExport(root, QStringLiteral("S"), {{QStringLiteral("scripts.sql"), once + once + other}});
    // Here the side points at the schema's own folder instead of the export root.
    showExports(root + QStringLiteral("/S"));

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Key is not unique in collection"));
    list.RefreshImage();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("S.A")});
}

TEST_F(ScriptListTest, EveryHeaderClickTurnsTheOrderRound)
{
    const QString root = work.folder(QStringLiteral("sorted"));
    formtest::makeExport(root, QStringLiteral("A"),
                         {{QStringLiteral("scripts.sql"), formtest::scriptsFile(QStringLiteral("A"), {{QStringLiteral("Z1"), QStringLiteral("x")}})}});
    formtest::makeExport(root, QStringLiteral("B"),
                         {{QStringLiteral("scripts.sql"), formtest::scriptsFile(QStringLiteral("B"), {{QStringLiteral("Y2"), QStringLiteral("x")}})}});
    showExports(root);
    list.RefreshImage();
    formtest::SignalCounter headers(&list, &ScriptList::HeaderClick);

    struct Step {
        int column;
        QStringList expected;
    };
    // Clicking the same column again turns its order round. The first click on a column, including
    // a switch to another column, sorts it descending, as the first and third steps show.
    const QList<Step> steps{
        {1, {QStringLiteral("A.Z1"), QStringLiteral("B.Y2")}}, // script, descending
        {1, {QStringLiteral("B.Y2"), QStringLiteral("A.Z1")}}, // script, ascending
        {0, {QStringLiteral("B.Y2"), QStringLiteral("A.Z1")}}, // schema, descending
        {0, {QStringLiteral("A.Z1"), QStringLiteral("B.Y2")}}, // schema, ascending
    };
    for (const Step& step : steps) {
        clickHeader(step.column);
        EXPECT_EQ(rows(), step.expected) << step.column;
    }
    // Each header click emits HeaderClick exactly once.
    EXPECT_EQ(headers.count(), steps.size());
}

TEST_F(ScriptListTest, TheHostNamesTheList)
{
    // The label text, mnemonic ampersand included, goes to lblScripts unchanged.
    list.setLabel(QStringLiteral("Script &1:"));
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("lblScripts"))->text(), QStringLiteral("Script &1:"));
}

} // namespace
