/*
 * Tests the cluster list window against a fresh test server made by the BroadbaseTest fixture.
 * They cover loading clusters from GENERIC.PARAMETERS, the read-only state after a load that fails
 * part way, delete with its confirmation, and rename in the list with its name rules and server
 * failures. They also cover new and edit through injected ParameterDialogs, the time button,
 * column width, closing and the warehouse schema query. Widgets are found by object name, and keys
 * go straight to the tree. ScriptedMessageBoxes answers the expected message boxes in order, and
 * the tests check the style and prompt of each box it records.
 */
#include "MDI_VYX.h"
#include "ParameterDialogs.h"
#include "SysManModule.h"
#include "frmGeneric.h"

#include "ParameterWindowTestSupport.h"

#include "DataSourceFiles.h"
#include "ScriptedMessageBoxes.h"
#include "broadbase/Server.h"

#include "host/MessageBoxStyle.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchema.h"
#include "parammodel/VYXSchemas.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

using host::testsupport::ScriptedMessageBoxes;
using namespace paramwindow_test;
using parammodel::VYXClusterPtr;
using parammodel::VYXPropertiesPtr;

namespace {

// Expected when a loaded row has a property key the model does not know; in the first test that is
// B's COLOUR row.
const QString unknownKeyPrompt =
    QStringLiteral("Could not match parameter. Values will be skipped.\r\nParameter file may be invalid.");

// BroadbaseTest opens the admin connection to a new server for each test; this fixture adds widget
// lookups and a record of the calls made to the cluster dialog.
class ParameterWindowTest : public BroadbaseTest {
protected:
    // Callers dereference the result without a check, so the window must hold a tree named
    // lstCluster.
    static QTreeWidget* list(frmGeneric& window) { return window.findChild<QTreeWidget*>("lstCluster"); }
    static QPushButton* button(frmGeneric& window, const char* name) { return window.findChild<QPushButton*>(name); }

    // Reads column 0 of the top-level items in display order, so comparisons check order as well
    // as membership.
    static QStringList listed(frmGeneric& window)
    {
        QStringList names;
        for (int i = 0; i < list(window)->topLevelItemCount(); ++i)
            names << list(window)->topLevelItem(i)->text(0);
        return names;
    }
    // An empty QString means no selection; otherwise the first selected item's text.
    static QString selected(frmGeneric& window)
    {
        const auto items = list(window)->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }
    // Exactly one exact match is required; ASSERT_EQ in a void helper records the fatal failure
    // and returns from the helper only, not from the test.
    static void select(frmGeneric& window, const QString& name)
    {
        const auto found = list(window)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        list(window)->setCurrentItem(found.first());
    }
    // sendEvent delivers synchronously, so whatever the window does for the key, such as asking to
    // delete, has finished before the caller checks the boxes.
    static void pressKey(frmGeneric& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(list(window), &press);
    }

    // Saves clusters through the model, so that their rows and scripts are on the server.
    void saveClusters(const QStringList& names)
    {
        // A fresh model, not loaded from the server, so each cluster is saved only by its own
        // obj2BB; the apostrophes in the password and read directory must survive saving and the
        // later renames.
        parammodel::VYXProperties model;
        for (const QString& name : names) {
            auto cluster = model.Clusters()->Add(name);
            cluster->setInterVal(15);
            cluster->setTimeOut(90);
            cluster->setPassWord("it's");
            auto schema = cluster->schemas()->Add("WHSCOM12");
            schema->setSelected(true);
            schema->setReadDir("/in/o'neil");
            // An empty return is success; a failure stops the helper at that cluster.
            ASSERT_EQ(cluster->obj2BB(admin), "");
        }
    }

    // Cluster dialog doubles that record how they were called.
    struct ClusterCall {
        // The exact cluster object the window passed, compared by pointer in the edit checks.
        VYXClusterPtr cluster;
        // The mode the window passed: the tests expect 1 for a new cluster and 0 for an edit.
        int operation;
        QString serverName;
        // Whether the model already held this very object under its name when the dialog opened.
        bool inModel;
    };
    // Only editCluster is set; each call is appended to clusterCalls and the dialog result is
    // whatever answer returns for that model and cluster.
    SysMan::ParameterDialogs recordingDialogs(std::function<QString(const VYXPropertiesPtr&, const VYXClusterPtr&)> answer)
    {
        SysMan::ParameterDialogs dialogs;
        dialogs.editCluster = [this, answer](QWidget*, ado::Connection& conn, const VYXPropertiesPtr& model,
                                             const VYXClusterPtr& cluster, int operation, const QString& serverName) {
            // The window must hand the dialog its open connection.
            EXPECT_TRUE(conn.isOpen());
            // Identity, not equality: Item looks the name up, and the result must be the same
            // pointer. A new cluster with an empty name gives false.
            clusterCalls.push_back({cluster, operation, serverName,
                                    model->Clusters()->Item(cluster->ClusterName()) == cluster});
            return answer(model, cluster);
        };
        return dialogs;
    }
    std::vector<ClusterCall> clusterCalls;
};

// A gets a second USERNAME row after the seven insertCluster rows; the test expects the later
// value, "again". GENERIC rows with a NULL schema hold the global settings.
TEST_F(ParameterWindowTest, LoadsTheClustersInTheirOrderAndTellsOfAnUnknownKeyOnce)
{
    createTable();
    insertCluster("A", "host.a", "WHSCOM12");
    insertCluster("B");
    insertRow("A", "USERNAME", QString(""), "again");
    insertRow("B", "COLOUR", QString(""), "blue");
    insertRow("GENERIC", "FIRSTDAYOFWEEK", QVariant(), "Sunday");

    ScriptedMessageBoxes boxes;
    boxes.expect(unknownKeyPrompt);
    // Only one box is expected even though A repeats a key, so the repeat is not reported as
    // unknown.
    auto window = openWindow();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].style, 16);
    EXPECT_EQ(boxes.shown()[0].title, "ParamModel");

    EXPECT_EQ(window->windowTitle(), "Configure Parameters");
    EXPECT_EQ(listed(*window), QStringList({"A", "B"}));
    EXPECT_FALSE(window->isReadOnly());
    const auto model = window->objVYXProp();
    EXPECT_EQ(model->FirstDayOfWeek(), "Sunday");
    EXPECT_EQ(model->Clusters()->Item("A")->UserName(), "again");
    // insertCluster stores "/in/" plus the lower-cased schema name.
    EXPECT_EQ(model->Clusters()->Item("A")->schemas()->Item("WHSCOM12")->ReadDir(), "/in/whscom12");
    // The warehouse schemas: every schema of the server but SYSTEM and GENERIC.
    QStringList warehouse;
    for (const auto& schema : *model->schemas())
        warehouse << schema->Name();
    warehouse.sort();
    EXPECT_EQ(warehouse, QStringList({"ADMIN", "WHSCOM12"}));
    for (const char* name : {"cmdSelect", "cmdAdd", "cmdDelete"})
        EXPECT_TRUE(button(*window, name)->isEnabled()) << name;
}

TEST_F(ParameterWindowTest, AnyOtherFailureToOpenTheTableIsUnknownAndGivesUp)
{
    createTable();
    ScriptedMessageBoxes boxes;
    boxes.expectContaining("Unknown error; ");
    // Form_Start on a window whose connection is closed fails to open the table with an error the
    // window does not recognise, so it reports "Unknown error; " and signals
    // parameterTableUnavailable.
    frmGeneric window; // its connection was never opened
    bool gaveUp = false;
    QObject::connect(&window, &frmGeneric::parameterTableUnavailable, [&] { gaveUp = true; });
    window.Form_Start();
    EXPECT_TRUE(gaveUp);
    // Giving up leaves no model and a closed connection.
    EXPECT_FALSE(window.objVYXProp());
    EXPECT_FALSE(window.cnBBconn().isOpen());
}

// A model loaded only in part must never be saved over the server's rows: the window shows it,
// but offers nothing that writes.
TEST_F(ParameterWindowTest, ALoadThatFailsPartWayLeavesTheWindowReadOnly)
{
    createTable();
    insertCluster("GOOD");
    // BAD has only a TIMEOUT row, with a value that is not a number, so loading fails at BAD;
    // LATER, inserted after it, is never reached.
    insertRow("BAD", "TIMEOUT", QString(""), "soon");
    insertCluster("LATER");
    // Snapshot to prove at the end that no key or button path wrote a row.
    const QStringList before = rows();

    // Either dialog opening at all is a test failure.
    SysMan::ParameterDialogs dialogs;
    dialogs.editTimeDimension = [](QWidget*, ado::Connection&, const VYXPropertiesPtr&) { ADD_FAILURE(); };
    dialogs.editCluster = [](QWidget*, ado::Connection&, const VYXPropertiesPtr&, const VYXClusterPtr&, int,
                             const QString&) {
        ADD_FAILURE();
        return QString();
    };
    ScriptedMessageBoxes boxes;
    boxes.expectContaining("Error occurred during loading the form! ");
    auto window = openWindow();
    window->setDialogs(dialogs);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("soon"));
    EXPECT_TRUE(window->isReadOnly());
    // The clusters read before the failure stay listed, BAD included; LATER is not.
    EXPECT_EQ(listed(*window), QStringList({"GOOD", "BAD"}));
    for (const char* name : {"cmdSelect", "cmdAdd", "cmdDelete", "cmdTime"})
        EXPECT_FALSE(button(*window, name)->isEnabled()) << name;
    EXPECT_TRUE(button(*window, "cmdClose")->isEnabled());

    // Every writing path is tried in turn (Delete key, Insert key, edit, time, rename), and none
    // may act.
    select(*window, "GOOD");
    pressKey(*window, Qt::Key_Delete);
    pressKey(*window, Qt::Key_Insert);
    window->cmdSelect_Click();
    window->cmdTime_Click();
    EXPECT_FALSE(window->RenameCluster("GOOD", "RENAMED"));
    EXPECT_FALSE(list(*window)->topLevelItem(0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(rows(), before);
}

TEST_F(ParameterWindowTest, DeleteAsksAndRemovesTheRowsAndTheScriptOfThatCluster)
{
    createTable();
    saveClusters({"GONE", "STAYS"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();

    // No: nothing happens.
    select(*window, "GONE");
    boxes.expect("Do you want to delete cluster GONE and the corresponding script from BB?", host::mb::No);
    pressKey(*window, Qt::Key_Delete);
    // DefaultButton2 makes No the default answer.
    EXPECT_EQ(boxes.shown().last().style, host::mb::YesNo | host::mb::Question | host::mb::DefaultButton2);
    EXPECT_EQ(listed(*window), QStringList({"GONE", "STAYS"}));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_GONE", "RUN_STAYS"}));

    // The key with Shift, Ctrl or Alt is not the command.
    for (const auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        pressKey(*window, Qt::Key_Delete, modifier);

    boxes.expect("Do you want to delete cluster GONE and the corresponding script from BB?", host::mb::Yes);
    // The button gives the same prompt as the Delete key.
    button(*window, "cmdDelete")->click();
    EXPECT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(listed(*window), QStringList({"STAYS"}));
    EXPECT_FALSE(window->objVYXProp()->Clusters()->ClusterNameExists("GONE"));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_STAYS"}));
    for (const QString& row : rows())
        EXPECT_TRUE(row.startsWith("STAYS|")) << row.toStdString();
}

TEST_F(ParameterWindowTest, DeleteTellsWhatFailedAndKeepsAClusterWhoseRowsStayed)
{
    createTable();
    saveClusters({"KEPT"});
    // Rows only, no RUN_NOSCRIPT script, so deleting the script must fail after the rows are gone.
    insertCluster("NOSCRIPT");
    ScriptedMessageBoxes boxes;
    auto window = openWindow();

    // The rows are deleted, the script was never there: the cluster goes, with the warning.
    select(*window, "NOSCRIPT");
    boxes.expect("Do you want to delete cluster NOSCRIPT and the corresponding script from BB?", host::mb::Yes)
        .expect("Could not delete the script from BB.");
    window->cmdDelete_Click();
    // The failed script delete is a warning, and the cluster still leaves the list because its
    // rows are gone.
    EXPECT_EQ(boxes.shown().last().style, host::mb::Exclamation);
    EXPECT_EQ(listed(*window), QStringList({"KEPT"}));

    // The rows cannot be deleted: the cluster stays.
    admin.execute("DROP TABLE GENERIC.PARAMETERS");
    select(*window, "KEPT");
    boxes.expect("Do you want to delete cluster KEPT and the corresponding script from BB?", host::mb::Yes)
        .expectContaining("Could not delete the cluster's parameters from BB.\r\n");
    window->cmdDelete_Click();
    EXPECT_EQ(boxes.shown().last().style, host::mb::Exclamation);
    EXPECT_EQ(listed(*window), QStringList({"KEPT"}));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_KEPT"}));
}

// Renaming in the list moves the whole cluster, settings and schemas, and saves it at once.
TEST_F(ParameterWindowTest, RenamingInTheListMovesTheWholeClusterOnTheServer)
{
    createTable();
    saveClusters({"OLD", "OTHER"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    // OTHER's rows must come through the rename of OLD unchanged.
    const QStringList otherRows = rows().filter(QRegularExpression("^OTHER\\|"));

    QTreeWidgetItem* item = list(*window)->findItems("OLD", Qt::MatchExactly).first();
    EXPECT_TRUE(item->flags() & Qt::ItemIsEditable);
    // Editing the text fires itemChanged; processEvents lets any queued handling finish before the
    // checks.
    item->setText(0, "NEW_1");
    QApplication::processEvents();

    // The renamed cluster leaves its old place and comes back last, selected.
    EXPECT_EQ(listed(*window), QStringList({"OTHER", "NEW_1"}));
    EXPECT_EQ(selected(*window), "NEW_1");
    const auto model = window->objVYXProp();
    EXPECT_FALSE(model->Clusters()->ClusterNameExists("OLD"));
    const VYXClusterPtr renamed = model->Clusters()->Item("NEW_1");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->ClusterName(), "NEW_1");
    EXPECT_EQ(renamed->InterVal(), 15);
    EXPECT_EQ(renamed->TimeOut(), 90);
    EXPECT_EQ(renamed->PassWord(), "it's");
    ASSERT_TRUE(renamed->schemas()->Item("WHSCOM12"));
    EXPECT_TRUE(renamed->schemas()->Item("WHSCOM12")->Selected());

    EXPECT_EQ(genericScripts(), QStringList({"RUN_NEW_1", "RUN_OTHER"}));
    const QStringList all = rows();
    EXPECT_EQ(all.filter(QRegularExpression("^OLD\\|")), QStringList());
    EXPECT_EQ(all.filter(QRegularExpression("^OTHER\\|")), otherRows);
    // The rows are rewritten under the new name, quotes in the values included.
    EXPECT_TRUE(all.contains("NEW_1|INTERVAL||15"));
    EXPECT_TRUE(all.contains("NEW_1|PASSWORD||it's"));
    EXPECT_TRUE(all.contains("NEW_1|QUOR_VYX_READ_DIRECTORY|WHSCOM12|/in/o'neil"));
}

TEST_F(ParameterWindowTest, TheRenameEditorIsSeenAsAnEditor)
{
    createTable();
    saveClusters({"OLD"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    // The editor is only visible once the window is shown.
    window->show();
    QTreeWidget* clusters = list(*window);
    QTreeWidgetItem* item = clusters->findItems("OLD", Qt::MatchExactly).first();
    clusters->setCurrentItem(item);
    clusters->editItem(item, 0);
    // The item editor is a QLineEdit child of the viewport.
    auto* editor = clusters->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // Framed, in the text box colour, and tall enough for the frame and the text.
    EXPECT_TRUE(editor->hasFrame());
    EXPECT_TRUE(editor->autoFillBackground());
    EXPECT_EQ(editor->backgroundRole(), QPalette::Base);
    EXPECT_GE(editor->height(), editor->sizeHint().height());
    EXPECT_TRUE(clusters->viewport()->rect().contains(editor->geometry())) << "the first row's editor is not cut";
    EXPECT_EQ(editor->text(), "OLD");
}

TEST_F(ParameterWindowTest, ARenameToANameOutsideTheRulesChangesNothing)
{
    createTable();
    saveClusters({"OLD", "OTHER"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    const QStringList before = rows();

    // Duplicates are found regardless of case ("other"), GENERIC is reserved, only A–Z, 0–9 and _
    // are allowed, 28 characters is the limit (29 fails), and an empty name is refused.
    const struct {
        QString name;
        QString message;
        int style;
    } cases[] = {
        {"OTHER", "Cluster name alredy exists!", host::mb::OkOnly},
        {"other", "Cluster name alredy exists!", host::mb::OkOnly},
        {"GENERIC", "The name GENERIC is reserved for the global parameters.", host::mb::Exclamation},
        {"new", "A cluster name may hold only upper-case letters, digits and underscores.", host::mb::Exclamation},
        {"A-B", "A cluster name may hold only upper-case letters, digits and underscores.", host::mb::Exclamation},
        {"X\"; DROP", "A cluster name may hold only upper-case letters, digits and underscores.", host::mb::Exclamation},
        {QString(29, 'N'), "The maximum length is 28 characters", host::mb::Exclamation},
        {"", "The cluster name must not be empty.", host::mb::Exclamation},
    };
    // Each case renames OLD again, because each rejection restores its text; the expected message
    // and style are checked per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        boxes.expect(c.message);
        list(*window)->findItems("OLD", Qt::MatchExactly).first()->setText(0, c.name);
        QApplication::processEvents();
        EXPECT_EQ(boxes.shown().last().style, c.style);
        EXPECT_EQ(listed(*window), QStringList({"OLD", "OTHER"}));
    }
    // No rejected name may touch a row or a script.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(genericScripts(), QStringList({"RUN_OLD", "RUN_OTHER"}));
}

TEST_F(ParameterWindowTest, ARenameTheServerRefusesChangesNothing)
{
    createTable();
    saveClusters({"OLD"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    // Drop the table after loading, so the rename's delete of the old rows fails on the server.
    admin.execute("DROP TABLE GENERIC.PARAMETERS");

    boxes.expectContaining("Could not delete the cluster's parameters from BB.");
    EXPECT_FALSE(window->RenameCluster("OLD", "NEW"));
    EXPECT_EQ(listed(*window), QStringList({"OLD"}));
    EXPECT_TRUE(window->objVYXProp()->Clusters()->ClusterNameExists("OLD"));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_OLD"}));
    // After the failure no transaction may remain open on the window's connection.
    EXPECT_FALSE(window->cnBBconn().inTransaction());
}

// Rows stored by another tool under names that break the naming rule: the list shows them, Delete
// removes them with their scripts, and a rename moves one away to a name within the rule.
TEST_F(ParameterWindowTest, AClusterStoredUnderANameOutsideTheRuleCanBeDeletedAndRenamedAway)
{
    createTable();
    saveClusters({"STAYS"});
    // These names break the rule, so their scripts are created with SqlIdentifier quoting.
    for (const QString name : {"old-one", "lower"}) {
        insertCluster(name, "host", "WHSCOM12");
        admin.execute("create or replace script \"GENERIC\"." + parammodel::CompoModule::SqlIdentifier("RUN_" + name) +
                      " as \r\n// x\r\n");
    }
    const QStringList staying = rows().filter(QRegularExpression("^STAYS\\|"));
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    EXPECT_EQ(listed(*window), QStringList({"STAYS", "old-one", "lower"}));

    select(*window, "old-one");
    boxes.expect("Do you want to delete cluster old-one and the corresponding script from BB?", host::mb::Yes);
    window->cmdDelete_Click();
    // Both the rows and the script existed, so the confirmation is the only box.
    EXPECT_EQ(boxes.shown().size(), 1) << "no warning";
    EXPECT_EQ(listed(*window), QStringList({"STAYS", "lower"}));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_STAYS", "RUN_lower"}));

    // Only the new name is checked against the rule, so a cluster can be renamed away from a name
    // that breaks it.
    EXPECT_TRUE(window->RenameCluster("lower", "UPPER"));
    EXPECT_EQ(boxes.shown().size(), 1) << "no warning";
    EXPECT_EQ(listed(*window), QStringList({"STAYS", "UPPER"}));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_STAYS", "RUN_UPPER"}));
    const QStringList all = rows();
    EXPECT_EQ(all.filter(QRegularExpression("^STAYS\\|")), staying);
    EXPECT_TRUE(all.contains("UPPER|HOSTNAME||host"));
    EXPECT_TRUE(all.contains("UPPER|QUOR_VYX_READ_DIRECTORY|WHSCOM12|/in/whscom12"));
    EXPECT_EQ(all.filter(QRegularExpression("^(old-one|lower)\\|")), QStringList());
}

TEST_F(ParameterWindowTest, NewAndEditOpenTheClusterDialogAndSelectItsClusterAfterwards)
{
    createTable();
    ScriptedMessageBoxes boxes;
    boxes.expect("This parameter table is empty");
    auto window = openWindow();
    // The double saves a new cluster as the dialog does: it adds it to the model under its name.
    window->setDialogs(recordingDialogs([](const VYXPropertiesPtr& model, const VYXClusterPtr& cluster) {
        if (cluster->ClusterName().isEmpty())
            model->Clusters()->Add("C9");
        return cluster->ClusterName().isEmpty() ? QString("C9") : QString();
    }));

    // Edit needs a selected cluster; the empty list has none.
    window->cmdSelect_Click();
    EXPECT_TRUE(clusterCalls.empty());

    // New works on the empty list, by the Insert key too.
    pressKey(*window, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(clusterCalls.empty());
    pressKey(*window, Qt::Key_Insert);
    ASSERT_EQ(clusterCalls.size(), 1u);
    EXPECT_EQ(clusterCalls[0].operation, 1);
    // A new cluster reaches the dialog with interval 5 and no name, and is not yet in the model.
    EXPECT_EQ(clusterCalls[0].cluster->InterVal(), 5);
    EXPECT_EQ(clusterCalls[0].cluster->ClusterName(), "");
    EXPECT_FALSE(clusterCalls[0].inModel);
    // The server name given by openWindow through setServerName.
    EXPECT_EQ(clusterCalls[0].serverName, dsn());
    EXPECT_EQ(listed(*window), QStringList({"C9"}));
    EXPECT_EQ(selected(*window), "C9");

    list(*window)->clearSelection();
    select(*window, "C9");
    // A double click on the row opens edit for it.
    emit list(*window)->itemDoubleClicked(list(*window)->topLevelItem(0), 0);
    ASSERT_EQ(clusterCalls.size(), 2u);
    EXPECT_EQ(clusterCalls[1].operation, 0);
    EXPECT_TRUE(clusterCalls[1].inModel);
    EXPECT_EQ(clusterCalls[1].cluster, window->objVYXProp()->Clusters()->Item("C9"));
    // The selection stays on the edited cluster even though the double returned no name.
    EXPECT_EQ(selected(*window), "C9");
}

TEST_F(ParameterWindowTest, TheTimeButtonWorksOnlyWithATimeDimensionDialog)
{
    createTable();
    saveClusters({"C1"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    EXPECT_TRUE(button(*window, "cmdTime")->isEnabled());
    EXPECT_EQ(button(*window, "cmdTime")->text(), "&Time Dimension...");

    // The button's enabled state is reworked on every setDialogs: off without a time dialog, on
    // with one.
    SysMan::ParameterDialogs dialogs = SysMan::DefaultParameterDialogs();
    dialogs.editTimeDimension = nullptr;
    window->setDialogs(dialogs);
    EXPECT_FALSE(button(*window, "cmdTime")->isEnabled());

    VYXPropertiesPtr shown;
    dialogs.editTimeDimension = [&](QWidget*, ado::Connection&, const VYXPropertiesPtr& model) { shown = model; };
    window->setDialogs(dialogs);
    ASSERT_TRUE(button(*window, "cmdTime")->isEnabled());
    button(*window, "cmdTime")->click();
    // The dialog gets the window's own model pointer.
    EXPECT_EQ(shown, window->objVYXProp());
}

TEST_F(ParameterWindowTest, TheColumnFitsTheLongestName)
{
    createTable();
    for (int i = 1; i <= 20; ++i)
        insertRow(QString("C%1").arg(i).leftJustified(i == 7 ? 28 : 4, 'X'), "HOSTNAME", QString(""), "h");
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    ASSERT_EQ(listed(*window).size(), 20);
    const QFontMetrics metrics(list(*window)->font());
    // 29 average characters, or more where the longest name's own letters need it.
    EXPECT_GE(list(*window)->columnWidth(0), 29 * metrics.averageCharWidth());
    EXPECT_GT(list(*window)->columnWidth(0), metrics.horizontalAdvance(QString("C7").leftJustified(28, 'X')));
}

TEST_F(ParameterWindowTest, ClosingReleasesTheModelAndTheConnection)
{
    createTable();
    saveClusters({"C1"});
    ScriptedMessageBoxes boxes;
    auto window = openWindow();
    window->show();
    EXPECT_EQ(button(*window, "cmdClose")->text(), "&Close");
    button(*window, "cmdClose")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->objVYXProp());
    // Closing swaps in a new connection that is closed rather than keeping the old one.
    EXPECT_FALSE(window->cnBBconn().isOpen()) << "a new, closed connection";
}

TEST_F(ParameterWindowTest, TheWarehouseSchemaQueryReportsItsFailure)
{
    EXPECT_EQ(SysMan::SchemaQueryErrorText(0x80040E4D), "Authentication failed!");
    // A code the function does not single out falls back to "Unknown error!".
    EXPECT_EQ(SysMan::SchemaQueryErrorText(0x80004005), "Unknown error!");

    ado::Connection closed;
    ScriptedMessageBoxes boxes;
    boxes.expect("Unknown error!");
    // A closed connection yields a null list and a Critical box.
    EXPECT_FALSE(SysMan::WarehouseSchemaList(closed));
    EXPECT_EQ(boxes.shown()[0].style, host::mb::Critical);
}

TEST_F(ParameterWindowTest, AServerWithoutWarehouseSchemasGivesAnEmptyListSilently)
{
    // A server of its own, holding only the GENERIC schema, so no schema counts as a warehouse
    // schema.
    QTemporaryDir folder;
    const std::filesystem::path serverFolder = folder.filePath("bb").toStdString();
    broadbase::Server::create(serverFolder);
    {
        broadbase::Server owner(serverFolder);
        owner.addUser("ADMIN", "secret", broadbase::PasswordCost::Minimal);
        owner.createSchema("GENERIC");
    }
    const std::string source =
        broadbase::testing::TestServer::addDataSource(serverFolder, broadbase::admin::computerName());
    ado::Connection conn;
    conn.open(ConnectionPrefix + QString::fromStdString(source), "ADMIN", "secret");

    ScriptedMessageBoxes boxes;
    // No box is expected; the result is an empty list, not null.
    const auto schemas = SysMan::WarehouseSchemaList(conn);
    ASSERT_TRUE(schemas);
    EXPECT_EQ(schemas->Count(), 0);
}

TEST_F(ParameterWindowTest, TheMenuCommandIsEnabled)
{
    MDI_VYX main;
    // The menu action that opens this window is found by object name on the main window.
    EXPECT_TRUE(main.findChild<QAction*>("mnuParam")->isEnabled());
}

} // namespace
