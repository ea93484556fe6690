/*
 * Tests the schema list dialog that ticks which schemas of a cluster are used and edits their two
 * directories. The fixture fills a shared VYXSchemas model with two schemas, and open() hands that
 * model, the FTP flag and the cluster name to a new frmSchemaList before showing it. It also
 * caches the dialog's tree widget. The tests tick rows and press buttons, then check two things:
 * the model changes only when OK or a Yes to the keep question commits the rows, and the
 * directories dialog, driven through whenModal, writes its result into the current row.
 */
#include "DialogsTestSupport.h"
#include "frmDirectories.h"
#include "frmSchemaList.h"

#include "ScriptedMessageBoxes.h"
#include "TextFit.h"
#include "WindowEvents.h"
#include "host/Environment.h"
#include "parammodel/VYXSchemas.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using host::testsupport::allTextsFit;
using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// The question asked when the list is closed with changed ticks; ScriptedMessageBoxes matches the
// box by this text.
const QString keepQuestion = "Do you want to keep your changes?";

class SchemaListTest : public ::testing::Test {
protected:
    // Builds a fresh model each time it runs; the closing test calls it again per case, so each
    // case starts from the same two schemas.
    void SetUp() override
    {
        schemas = std::make_shared<VYXSchemas>();
        // Added first, so it is row 0 in every test; it is ticked and has both directories.
        const VYXSchemaPtr sales = schemas->Add("WHSSALES");
        sales->setSelected(true);
        sales->setReadDir("/load/sales");
        sales->setFilePoolDir("/pool/sales");
        const VYXSchemaPtr com = schemas->Add("WHSCOM12");
        com->setReadDir("/load/com");  // not selected, yet it keeps its directory
    }

    // Must follow SetUp. The fields are set before show() because the rows are loaded when the
    // dialog is shown. rows points into the returned dialog and is only valid while that dialog
    // lives.
    std::unique_ptr<frmSchemaList> open(bool useFtp = true)
    {
        auto dialog = std::make_unique<frmSchemaList>();
        // The dialog shares the model pointer, so a kept list is written straight into the
        // fixture's schemas.
        dialog->objVYXSchemas = schemas;
        dialog->m_bUseFTP = useFtp;
        dialog->m_sClusterSchemas = "LOAD1";
        dialog->setWindowTitle("Selected schemas for cluster: LOAD1");
        dialog->show();
        rows = dialog->findChild<QTreeWidget*>("lstSchemas");
        return dialog;
    }

    // QPushButton::click runs the button's slots before returning, so the test can check the
    // outcome on the next line.
    static void click(QWidget& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

    VYXSchemasPtr schemas;
    QTreeWidget* rows = nullptr;
};

TEST_F(SchemaListTest, OneCheckableRowPerSchemaUnderThreeColumns)
{
    auto d = open();
    ASSERT_EQ(rows->columnCount(), 3);
    const QStringList headers = {"Schemas", "VYX Read Directory (Broadbase Server)", "FilePool Directory (Quor Server)"};
    const int widths[] = {3000, 4000, 4000};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(rows->headerItem()->text(column), headers[column]);
        // The widths are given in twips and converted by host::twipsToPixels, so the check holds
        // at any screen resolution.
        EXPECT_EQ(rows->columnWidth(column), host::twipsToPixels(widths[column]));
    }
    EXPECT_FALSE(rows->header()->isHidden());
    // One row per schema, in the order they were added to the model.
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    const QTreeWidgetItem* sales = rows->topLevelItem(0);
    EXPECT_EQ(sales->text(0), "WHSSALES");
    EXPECT_EQ(sales->text(1), "/load/sales");
    EXPECT_EQ(sales->text(2), "/pool/sales");
    EXPECT_EQ(sales->checkState(0), Qt::Checked);
    // WHSCOM12 has a read directory but is not selected, and its box stays unticked.
    EXPECT_EQ(rows->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d->findChild<QPushButton*>("cmdChangeDir")->text(), "Edit Directories...");
}

// Restored from the task bar, the list keeps what the user ticked: it loads when it is shown.
TEST_F(SchemaListTest, RestoringTheMinimisedListKeepsTheTicks)
{
    auto d = open();
    rows->topLevelItem(1)->setCheckState(0, Qt::Checked);
    host::testsupport::minimiseAndRestore(*d);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST_F(SchemaListTest, OkKeepsTheTickedSchemaWithItsDirectory)
{
    auto d = open();
    rows->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // No box is scripted: OK is expected to close without asking.
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    // Ticking row 1 before OK is what makes WHSCOM12 selected; its directory comes through
    // unchanged.
    EXPECT_TRUE(schemas->Item("WHSCOM12")->Selected());
    EXPECT_EQ(schemas->Item("WHSCOM12")->ReadDir(), "/load/com");
}

TEST_F(SchemaListTest, ClosingWithChangesAsksAndFollowsTheAnswer)
{
    // Each case gives the scripted answer, whether the dialog stays open and whether the untick is
    // kept. Cancel leaves the dialog open and the model alone, No closes and drops the change, and
    // Yes closes and stores it.
    struct Case {
        int answer;
        bool open;
        bool kept;
    } cases[] = {{mb::Cancel, true, false}, {mb::No, false, false}, {mb::Yes, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Resets the model; the previous case's dialog was destroyed at the end of its iteration.
        SetUp();
        auto d = open();
        // Unticking row 0 is the change that makes closing ask.
        rows->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        ScriptedMessageBoxes boxes;
        boxes.expect(keepQuestion, c.answer);
        click(*d, "cmdCancel");
        // value(0) yields a default entry when no box was shown, so a missing question fails the
        // check instead of reading past the list.
        EXPECT_EQ(boxes.shown().value(0).style, mb::YesNoCancel | mb::Exclamation);
        EXPECT_EQ(d->isVisible(), c.open);
        // When the answer keeps the change, WHSSALES is stored unticked, so Selected() is false.
        EXPECT_EQ(schemas->Item("WHSSALES")->Selected(), !c.kept);
    }
}

TEST_F(SchemaListTest, ClosingWithoutChangesAsksNothing)
{
    auto d = open();
    ScriptedMessageBoxes boxes;
    // Closing through close() with no change goes the same way as Cancel, and asks nothing.
    d->close();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(schemas->Item("WHSSALES")->Selected());
}

TEST_F(SchemaListTest, EditDirectoriesWithoutASelectedRowDoesNothing)
{
    auto d = open();
    rows->clearSelection();
    // With no current item there is no schema whose directories could be edited.
    rows->setCurrentItem(nullptr);
    ScriptedMessageBoxes boxes;
    click(*d, "cmdChangeDir");  // a directories dialog would wait here for ever
    // The list stays open, and no box was scripted.
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SchemaListTest, EditDirectoriesPutsTheChangedDirectoriesIntoTheRow)
{
    QTemporaryDir load;
    // An empty orders.bcp file is created in the new read directory before the directories dialog
    // is used.
    QFile bcp(load.filePath("orders.bcp"));
    ASSERT_TRUE(bcp.open(QIODevice::WriteOnly));
    bcp.close();

    auto d = open();
    rows->setCurrentItem(rows->topLevelItem(1));
    // whenModal must be set up before the click, because the click blocks until the modal
    // directories dialog ends; the handler fills in and accepts that dialog.
    dialogs_test::whenModal<frmDirectories>([&](frmDirectories& directories) {
        // The title is built from the current row's schema and the cluster name given in open().
        EXPECT_EQ(directories.windowTitle(), "Change Directories for schema: WHSCOM12 For cluster: LOAD1");
        EXPECT_EQ(directories.findChild<QLineEdit*>("txtVYXReadDir")->text(), "/load/com");
        // The list passes its FTP flag on to the directories dialog.
        EXPECT_TRUE(directories.m_bUseFTP);
        // Typed with a trailing separator; the row below shows the path without it.
        directories.findChild<QLineEdit*>("txtVYXReadDir")->setText(load.path() + "/");
        directories.findChild<QLineEdit*>("txtFilePoolDir")->setText("/pool/com");
        directories.findChild<QPushButton*>("cmdOk")->click();
    });
    click(*d, "cmdChangeDir");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), load.path());
    EXPECT_EQ(rows->topLevelItem(1)->text(2), "/pool/com");
    EXPECT_EQ(schemas->Item("WHSCOM12")->ReadDir(), "/load/com");  // until the list is kept

    ScriptedMessageBoxes boxes;
    // OK copies both edited directories from the row into the model.
    click(*d, "cmdOk");
    EXPECT_EQ(schemas->Item("WHSCOM12")->ReadDir(), load.path());
    EXPECT_EQ(schemas->Item("WHSCOM12")->FilePoolDir(), "/pool/com");
}

// A read directory as long as a real one shows whole in its row once it is chosen, and again when the
// list is opened anew: its column is as wide as the path, and the list scrolls sideways to it.
TEST_F(SchemaListTest, ALongDirectoryShowsWholeAfterItIsChosenAndAfterReopening)
{
    QTemporaryDir base;
    // The path is deliberately much longer than the column's initial width.
    const QString deep = base.filePath("a very long directory name for the load files of the human resources schema/"
                                       "with a second level");
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile bcp(deep + "/orders.bcp");
    ASSERT_TRUE(bcp.open(QIODevice::WriteOnly));
    bcp.close();

    {
        auto d = open();
        rows->setCurrentItem(rows->topLevelItem(1));
        dialogs_test::whenModal<frmDirectories>([&](frmDirectories& directories) {
            directories.findChild<QLineEdit*>("txtVYXReadDir")->setText(deep);
            directories.findChild<QPushButton*>("cmdOk")->click();
        });
        click(*d, "cmdChangeDir");
        ASSERT_EQ(rows->topLevelItem(1)->text(1), deep);
        // The column must be at least as wide as its header's size hint after the long path is
        // shown.
        EXPECT_GE(rows->columnWidth(1), rows->header()->sectionSizeHint(1));
        EXPECT_TRUE(allTextsFit(d.get()));
        ScriptedMessageBoxes boxes;
        // Keeping the list stores the long path in the model for the second opening.
        click(*d, "cmdOk");
    }
    ASSERT_EQ(schemas->Item("WHSCOM12")->ReadDir(), deep);
    // The first dialog was destroyed at the closing brace; this open() builds a new one, and rows
    // now points into it.
    auto again = open();
    EXPECT_TRUE(allTextsFit(again.get()));
    ScriptedMessageBoxes boxes;
    // Nothing changed in the second dialog, so Cancel closes without asking.
    click(*again, "cmdCancel");
}

TEST_F(SchemaListTest, CancelledDirectoriesLeaveTheRow)
{
    auto d = open();
    rows->setCurrentItem(rows->topLevelItem(0));
    dialogs_test::whenModal<frmDirectories>([&](frmDirectories& directories) {
        directories.findChild<QLineEdit*>("txtVYXReadDir")->setText("/elsewhere");
        // Cancelling the directories dialog leaves the row as it was, even though a new path had
        // been typed.
        directories.findChild<QPushButton*>("cmdCancel")->click();
    });
    click(*d, "cmdChangeDir");
    // The row keeps the directory loaded from the model.
    EXPECT_EQ(rows->topLevelItem(0)->text(1), "/load/sales");
}

} // namespace
