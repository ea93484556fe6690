/*
 * Tests frmCluster without a database: RecordingServer replaces the dialog's server functions,
 * recording each call and returning scripted results. The tests cover captions and defaults, field
 * validation on leaving a field and on saving, the close question's three answers, and the order
 * of begin, delete, write, commit and rollback. They also check that the model changes only after
 * a commit, that the FTP frame resizes the dialog, that the preview masks the password, and that
 * the schema list edits only a working copy.
 */
#include "DialogsTestSupport.h"
#include "frmCluster.h"
#include "frmPreview.h"
#include "frmSchemaList.h"

#include "ScriptedMessageBoxes.h"
#include "host/Environment.h"
#include "parammodel/ClusterName.h"
#include "parammodel/ScriptClock.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <ado/Connection.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// ScriptedMessageBoxes compares these texts exactly, so any wording change in the dialog must be
// made here too.
const QString saveQuestion = "Do you want to save your changes?";
const QString intervalMessage = "The interval value must be a positive integer number!";
const QString passwordMessage = "Password and Confirm password should be the same.\r\nPlease fill in again.";
const QString noSchemaQuestion = "You don't have any Schemas selected. Continue?";

// What the dialog asked of the server, and what obj2BB was given to write.
struct RecordingServer {
    // Every server call, in order, for example "begin", "DeleteFromBB A", "obj2BB C", "commit".
    QStringList calls;
    // Empty means DeleteFromBB succeeded; any other text is returned as its error.
    QString deleteResult;
    // Consulted only when deleteResult is not empty. False means the rows themselves could not be
    // deleted, which stops the save.
    bool rowsDeleted = true;
    // Empty means obj2BB succeeded; any other text is its error.
    QString saveResult;
    // A copy of what obj2BB was last given, so later changes to the model do not alter the record.
    VYXClusterPtr lastSaved;

    // The lambdas capture this RecordingServer. Tests that assign a fresh RecordingServer to the
    // fixture's member keep the same object, so the lambdas stay valid.
    SysMan::ClusterServer make()
    {
        SysMan::ClusterServer server;
        server.beginTrans = [this] { calls << "begin"; };
        server.commitTrans = [this] { calls << "commit"; };
        server.rollbackTrans = [this] { calls << "rollback"; };
        server.DeleteFromBB = [this](const VYXCluster& cluster, bool& rows) {
            calls << "DeleteFromBB " + cluster.ClusterName();
            // rows is true when the delete succeeded or when only the script failed. For example,
            // deleteResult "…locked" with rowsDeleted false gives false.
            rows = deleteResult.isEmpty() || rowsDeleted;
            return deleteResult;
        };
        server.obj2BB = [this](const VYXCluster& cluster) {
            calls << "obj2BB " + cluster.ClusterName();
            lastSaved = std::make_shared<VYXCluster>();
            cluster.CopyCluster(lastSaved);
            return saveResult;
        };
        return server;
    }
};

class ClusterDialogTest : public ::testing::Test {
protected:
    // A warehouse of WHSCOM12 and WHSSALES. Cluster A has interval 10, timeout 120 and WHSSALES
    // selected with a read directory; B has nothing set. Tests that loop call this again to start
    // each case from the same model.
    void SetUp() override
    {
        model = std::make_shared<VYXProperties>();
        auto warehouse = std::make_shared<VYXSchemas>();
        warehouse->Add("WHSCOM12");
        warehouse->Add("WHSSALES");
        model->setSchemas(warehouse);
        stored = model->Clusters()->Add("A");
        stored->setUseFTP("NO");
        stored->setRemoteOs("UNIX");
        stored->setInterVal(10);
        stored->setTimeOut(120);
        const VYXSchemaPtr sales = stored->schemas()->Add("WHSSALES");
        sales->setSelected(true);
        sales->setReadDir("/load/sales");
        model->Clusters()->Add("B");
    }

    std::unique_ptr<frmCluster> open(const VYXClusterPtr& cluster, int operation = 0)
    {
        auto dialog = std::make_unique<frmCluster>(conn);
        dialog->objVYXProps = model;
        dialog->objVYXClust = cluster;
        dialog->Operation = operation;
        // The name that lblServer is expected to show.
        dialog->setServerName("BB_AUTO_DS_TEST");
        dialog->server = server.make();
        dialog->show();
        return dialog;
    }

    // A missing child is reported with its name but still returned as null, so the caller may
    // crash on it after the failure has been logged.
    template <class T>
    static T* child(QWidget& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QLineEdit* edit(QWidget& d, const char* name) { return child<QLineEdit>(d, name); }
    static void click(QWidget& d, const char* name) { child<QPushButton>(d, name)->click(); }

    RecordingServer server;
    ado::Connection conn;  // never opened: the recording server stands in for it
    VYXPropertiesPtr model;
    VYXClusterPtr stored;
};

TEST_F(ClusterDialogTest, ControlsCarryTheirCaptions)
{
    auto d = open(stored);
    EXPECT_EQ(d->windowTitle(), "Configure Cluster");
    const std::pair<const char*, const char*> captions[] = {
        {"Label8", "Clustername"},       {"lblInterval", "Interval (minutes)"},
        {"lblTimeOut", "Timeout (hh:mm)"}, {"Label10", "Remote Operating System"},
        {"Label11", "Hostname"},          {"Label12", "Username"},
        {"Label13", "Password"},          {"Label14", "Confirm Password"},
        {"lblServer", "BB_AUTO_DS_TEST"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(child<QLabel>(*d, name)->text(), caption) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"Schemas", "Schemas ..."}, {"cmdPreview", "&Preview..."}, {"cmdOk", "&Save"}, {"cmdCancel", "&Cancel"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(child<QPushButton>(*d, name)->text(), caption) << name;
    const std::pair<const char*, const char*> frames[] = {
        {"frmConnection", "Broadbase Server:"}, {"fraClusters", "Cluster Parameters"},
        {"fraSystem", "Remote System Parameters"}};
    for (const auto& [name, caption] : frames)
        EXPECT_EQ(child<QGroupBox>(*d, name)->title(), caption) << name;
    EXPECT_EQ(child<QCheckBox>(*d, "chkFtp")->text(), "Use FTP");
    // The cluster name is limited to 28 characters.
    EXPECT_EQ(edit(*d, "txtClusterName")->maxLength(), 28);
    EXPECT_EQ(edit(*d, "txtPassWord")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit(*d, "txtConfPass")->echoMode(), QLineEdit::Password);
    // Every character typed shows as "*".
    for (const char* name : {"txtPassWord", "txtConfPass"}) {
        const QString before = edit(*d, name)->text();
        edit(*d, name)->setText("pw1");
        EXPECT_EQ(edit(*d, name)->displayText(), "***") << name;
        edit(*d, name)->setText(before);
    }
    EXPECT_FALSE(child<QComboBox>(*d, "cmbRemoteOs")->isEditable());
}

// Operation 1 opens the dialog for a new cluster. The timeout shows as hh:mm, so the default of
// 300 minutes appears as "05:00". With the FTP frame hidden, the height is 5595 − 2385 twips.
TEST_F(ClusterDialogTest, NewClusterStartsWithTheDefaults)
{
    auto fresh = std::make_shared<VYXCluster>();
    fresh->setInterVal(5);
    auto d = open(fresh, 1);
    EXPECT_EQ(edit(*d, "txtClusterName")->text(), "");
    EXPECT_EQ(edit(*d, "txtInterval")->text(), "5");
    EXPECT_EQ(edit(*d, "txtTimeOut")->text(), "05:00");
    EXPECT_FALSE(child<QCheckBox>(*d, "chkFtp")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(*d, "fraSystem")->isHidden());
    EXPECT_EQ(d->height(), host::twipsToPixels(5595) - host::twipsToPixels(2385));
    auto* os = child<QComboBox>(*d, "cmbRemoteOs");
    ASSERT_EQ(os->count(), 2);
    EXPECT_EQ(os->itemText(0), "NT");
    EXPECT_EQ(os->itemText(1), "UNIX");
    EXPECT_EQ(os->currentText(), "UNIX");
    // The new cluster's own list now holds every warehouse schema, none of them selected.
    EXPECT_EQ(fresh->schemas()->Count(), 2);
    EXPECT_FALSE(d->workingSchemas()->AnySelected());
}

// A new cluster has nothing to delete, so the transaction holds only obj2BB. The model gains
// NEW_1, and objVYXClust then points at the model's entry.
TEST_F(ClusterDialogTest, NewClusterIsAddedAndWritten)
{
    auto fresh = std::make_shared<VYXCluster>();
    fresh->setInterVal(5);
    auto d = open(fresh, 1);
    edit(*d, "txtClusterName")->setText("NEW_1");
    ScriptedMessageBoxes boxes;
    boxes.expect(noSchemaQuestion, mb::Yes);
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(server.calls, QStringList({"begin", "obj2BB NEW_1", "commit"}));
    EXPECT_EQ(server.lastSaved->TimeOut(), 300);
    EXPECT_EQ(server.lastSaved->UseFTP(), "NO");
    EXPECT_EQ(server.lastSaved->RemoteOs(), "UNIX");
    ASSERT_TRUE(model->Clusters()->ClusterNameExists("NEW_1"));
    EXPECT_EQ(d->objVYXClust, model->Clusters()->Item("NEW_1"));
    EXPECT_EQ(d->objVYXClust->InterVal(), 5);
}

// Loading appends each warehouse schema the cluster lacks after the cluster's own, so WHSSALES
// stays item 1 and WHSCOM12 becomes item 2.
TEST_F(ClusterDialogTest, LoadingCompletesTheClustersOwnSchemaList)
{
    auto d = open(stored);
    const VYXSchemasPtr own = stored->schemas();
    ASSERT_EQ(own->Count(), 2);
    EXPECT_EQ(own->Item(1)->Name(), "WHSSALES");
    EXPECT_EQ(own->Item(2)->Name(), "WHSCOM12");
    EXPECT_TRUE(d->workingSchemas()->EqualSchemas(own));
    EXPECT_NE(d->workingSchemas(), own);  // a copy: the schema list edits only the copy
}

// 6000 minutes is 100 hours and shows as "100:00". A later save of another field keeps the 6000
// unchanged.
TEST_F(ClusterDialogTest, LongTimeOutIsShownWholeAndKept)
{
    stored->setTimeOut(6000);
    auto d = open(stored);
    EXPECT_EQ(edit(*d, "txtTimeOut")->text(), "100:00");

    {   // unchanged: Save writes nothing
        ScriptedMessageBoxes boxes;
        click(*d, "cmdOk");
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(server.calls.isEmpty());
    }
    auto again = open(stored);
    edit(*again, "txtInterval")->setText("15");
    ScriptedMessageBoxes boxes;
    click(*again, "cmdOk");
    EXPECT_FALSE(again->isVisible());
    ASSERT_TRUE(server.lastSaved);
    EXPECT_EQ(server.lastSaved->TimeOut(), 6000);
    EXPECT_EQ(server.lastSaved->InterVal(), 15);
}

// With nothing changed, Save closes without asking or calling the server, and objVYXClust still
// points at the stored cluster.
TEST_F(ClusterDialogTest, UnchangedSaveClosesWithoutAskingOrWriting)
{
    auto d = open(stored);
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_EQ(d->objVYXClust, stored);
}

// typeText goes through key events, which upper-case letters. insert() bypasses them as a paste
// would, so only the validation catches "a-b".
TEST_F(ClusterDialogTest, TypedLettersBecomeUpperCaseAndOtherCharactersAreRefused)
{
    auto d = open(stored);
    QLineEdit* name = edit(*d, "txtClusterName");
    name->clear();
    dialogs_test::typeText(name, "abc_1");
    EXPECT_EQ(name->text(), "ABC_1");
    EXPECT_TRUE(d->txtClusterName_Validate());

    name->clear();
    name->insert("a-b");  // pasted
    ScriptedMessageBoxes boxes;
    boxes.expect("Only alphanumeric characters and underscores are allowed.");
    EXPECT_FALSE(d->txtClusterName_Validate());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].style, mb::Exclamation);
}

// "", GENERIC and generic fail the name rule with ClusterNameError, while A-B fails the character
// rule first. In every case the server is not called and the model keeps A.
TEST_F(ClusterDialogTest, SaveRefusesAnInvalidNameAndKeepsTheDialog)
{
    for (const QString& name : {QString(""), QString("GENERIC"), QString("generic"), QString("A-B")}) {
        SCOPED_TRACE(name.toStdString());
        auto d = open(stored);
        edit(*d, "txtClusterName")->setText(name);
        ScriptedMessageBoxes boxes;
        boxes.expect(name == "A-B" ? QString("Only alphanumeric characters and underscores are allowed.")
                                   : ClusterNameError(name.toUpper()));  // the box upper-cases letters
        click(*d, "cmdOk");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(server.calls.isEmpty());
        EXPECT_EQ(model->Clusters()->Item("A"), stored);
    }
}

// "70000" is refused along with zero, negatives, letters and empty text. "007" is accepted and
// rewritten as "7".
TEST_F(ClusterDialogTest, IntervalMustBeAPositiveNumber)
{
    auto d = open(stored);
    QLineEdit* interval = edit(*d, "txtInterval");
    for (const char* bad : {"0", "-3", "x", "70000", ""}) {
        SCOPED_TRACE(bad);
        interval->setText(bad);
        ScriptedMessageBoxes boxes;
        boxes.expect(intervalMessage);
        EXPECT_FALSE(d->txtInterval_Validate());
        EXPECT_EQ(boxes.shown().value(0).style, mb::Critical);
    }
    interval->setText("007");
    EXPECT_TRUE(d->txtInterval_Validate());
    EXPECT_EQ(interval->text(), "7");
}

// A bad value blocks Save with its field's message. Closing by the frame instead counts the value
// as a change, and answering No discards it without checking it.
TEST_F(ClusterDialogTest, BadIntervalOrTimeOutOnTheClosePath)
{
    struct Case {
        const char* field;
        const char* text;
        QString message;
    } cases[] = {
        {"txtInterval", "x", intervalMessage},
        {"txtInterval", "0", intervalMessage},
        {"txtTimeOut", "1:75", "The timeout must be given as hours and minutes (hh:mm), with minutes from 00 to 59 "
                               "and at most 546:07."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {   // Save: the field's message, and the dialog stays
            auto d = open(stored);
            edit(*d, c.field)->setText(c.text);
            ScriptedMessageBoxes boxes;
            boxes.expect(c.message);
            click(*d, "cmdOk");
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(server.calls.isEmpty());
        }
        {   // Closing by the frame counts as a change; No discards it
            auto d = open(stored);
            edit(*d, c.field)->setText(c.text);
            ScriptedMessageBoxes boxes;
            boxes.expect(saveQuestion, mb::No);
            d->close();
            EXPECT_FALSE(d->isVisible());
            EXPECT_TRUE(server.calls.isEmpty());
        }
    }
}

// A mismatch clears both password boxes, whether it is found on leaving the confirmation box or at
// Save.
TEST_F(ClusterDialogTest, PasswordAndConfirmationMustBeEqual)
{
    stored->setPassWord("old");
    {
        auto d = open(stored);
        edit(*d, "txtConfPass")->setText("other");
        ScriptedMessageBoxes boxes;
        boxes.expect(passwordMessage);
        d->txtConfPass_LostFocus();
        EXPECT_EQ(boxes.shown().value(0).style, mb::Critical);
        EXPECT_EQ(edit(*d, "txtPassWord")->text(), "");
        EXPECT_EQ(edit(*d, "txtConfPass")->text(), "");
    }
    {   // never having left the confirmation box, the save finds the difference
        auto d = open(stored);
        edit(*d, "txtPassWord")->setText("new");
        ScriptedMessageBoxes boxes;
        boxes.expect(passwordMessage);
        click(*d, "cmdOk");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(server.calls.isEmpty());
        EXPECT_EQ(edit(*d, "txtPassWord")->text(), "");
    }
}

// Tabbing away reports the bad interval only after events run, because the check is queued. A
// FocusOut followed at once by Save leaves only Save's message. Losing the focus to another window
// checks nothing.
TEST_F(ClusterDialogTest, LeavingAFieldChecksItOnceEvenWhenSaveFollows)
{
    auto d = open(stored);
    edit(*d, "txtInterval")->setText("x");
    {   // tabbing away: the message comes once the focus has moved
        ScriptedMessageBoxes boxes;
        boxes.expect(intervalMessage);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(*d, "txtInterval"), &out);
        EXPECT_TRUE(boxes.shown().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    {   // clicking Save right away: only the save's own check speaks
        ScriptedMessageBoxes boxes;
        boxes.expect(intervalMessage);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(edit(*d, "txtInterval"), &out);
        click(*d, "cmdOk");
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(d->isVisible());
    }
    {   // another window taking the focus is not leaving the field
        ScriptedMessageBoxes boxes;
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(edit(*d, "txtInterval"), &out);
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
}

// The old name's rows and script are deleted and the new name written inside one begin/commit. The
// model's renamed entry keeps every setting and equals what obj2BB received.
TEST_F(ClusterDialogTest, RenameDeletesTheOldAndWritesTheNewInOneTransaction)
{
    auto d = open(stored);
    edit(*d, "txtClusterName")->setText("C");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB A", "obj2BB C", "commit"}));
    EXPECT_FALSE(model->Clusters()->ClusterNameExists("A"));
    const VYXClusterPtr renamed = model->Clusters()->Item("C");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(d->objVYXClust, renamed);
    EXPECT_EQ(renamed->InterVal(), 10);
    EXPECT_EQ(renamed->TimeOut(), 120);
    EXPECT_TRUE(renamed->schemas()->Item("WHSSALES")->Selected());
    EXPECT_EQ(renamed->schemas()->Item("WHSSALES")->ReadDir(), "/load/sales");
    EXPECT_TRUE(server.lastSaved->EqualCluster(renamed));
}

// A duplicate name is refused before any server call, and the model still holds two clusters.
TEST_F(ClusterDialogTest, AnExistingNameIsRefusedBeforeAnythingIsSent)
{
    auto d = open(stored);
    edit(*d, "txtClusterName")->setText("B");
    ScriptedMessageBoxes boxes;
    boxes.expect("Cluster name alredy exists!");
    click(*d, "cmdOk");
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_EQ(model->Clusters()->Item("A"), stored);
    EXPECT_EQ(model->Clusters()->Count(), 2);
}

// Checking Use FTP without a host name blocks Save with an OkOnly message. Once a host is given,
// the save writes UseFTP as "YES".
TEST_F(ClusterDialogTest, FtpNeedsAHostName)
{
    auto d = open(stored);
    child<QCheckBox>(*d, "chkFtp")->click();
    {
        ScriptedMessageBoxes boxes;
        boxes.expect("If Use FTP is selected , the Host Name and Remote OS parameters must have a value.");
        click(*d, "cmdOk");
        EXPECT_EQ(boxes.shown().value(0).style, mb::OkOnly);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(server.calls.isEmpty());
    }
    edit(*d, "txtHostName")->setText("ftp.example");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(server.lastSaved->UseFTP(), "YES");
    EXPECT_EQ(server.lastSaved->HostName(), "ftp.example");
}

// B has no schema selected, so Save asks first. No keeps the dialog open with nothing sent; Yes
// saves, and B already exists, so its old rows are deleted before the write.
TEST_F(ClusterDialogTest, NoSchemaSelectedAsksWhetherToGoOn)
{
    const VYXClusterPtr b = model->Clusters()->Item("B");
    auto d = open(b);
    edit(*d, "txtInterval")->setText("20");
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(noSchemaQuestion, mb::No);
        click(*d, "cmdOk");
        EXPECT_EQ(boxes.shown().value(0).style, mb::YesNo | mb::Exclamation);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(server.calls.isEmpty());
    }
    ScriptedMessageBoxes boxes;
    boxes.expect(noSchemaQuestion, mb::Yes);
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB B", "obj2BB B", "commit"}));
}

// Each case resets the model and the recording, since the Yes case changes both. Cancel keeps the
// dialog open, No closes it without writing, and Yes writes the interval of 20.
TEST_F(ClusterDialogTest, TheCloseQuestionsThreeAnswers)
{
    struct Case {
        int answer;
        bool open;
        QStringList calls;
        int storedInterval;
    } cases[] = {
        {mb::Cancel, true, {}, 10},
        {mb::No, false, {}, 10},
        {mb::Yes, false, {"begin", "DeleteFromBB A", "obj2BB A", "commit"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SetUp();
        server = RecordingServer();
        auto d = open(stored);
        edit(*d, "txtInterval")->setText("20");
        ScriptedMessageBoxes boxes;
        boxes.expect(saveQuestion, c.answer);
        click(*d, "cmdCancel");
        EXPECT_EQ(boxes.shown().value(0).style, mb::YesNoCancel | mb::Exclamation);
        EXPECT_EQ(d->isVisible(), c.open);
        EXPECT_EQ(server.calls, c.calls);
        EXPECT_EQ(model->Clusters()->Item("A")->InterVal(), c.storedInterval);
    }
}

// A failing obj2BB rolls the transaction back, leaves the model and the typed fields as they were,
// and a second Save with saveResult cleared succeeds.
TEST_F(ClusterDialogTest, AFailedSaveKeepsTheDialogTheModelAndCanBeRepeated)
{
    auto d = open(stored);
    edit(*d, "txtClusterName")->setText("C");
    edit(*d, "txtInterval")->setText("20");
    server.saveResult = "Error connecting to Broadbase server\r\nthe server said no";
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(server.saveResult);
        click(*d, "cmdOk");
        EXPECT_EQ(boxes.shown().value(0).style, mb::Exclamation);
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB A", "obj2BB C", "rollback"}));
    EXPECT_EQ(model->Clusters()->Item("A"), stored);
    EXPECT_FALSE(model->Clusters()->ClusterNameExists("C"));
    EXPECT_EQ(stored->InterVal(), 10);
    EXPECT_EQ(edit(*d, "txtClusterName")->text(), "C");
    EXPECT_EQ(edit(*d, "txtInterval")->text(), "20");

    server.calls.clear();
    server.saveResult.clear();
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB A", "obj2BB C", "commit"}));
    EXPECT_EQ(model->Clusters()->Item("C")->InterVal(), 20);
}

// If the rows could not be deleted, the save stops before obj2BB and rolls back. If only the
// script delete failed, the save continues to commit and its warning is still shown.
TEST_F(ClusterDialogTest, DeleteResultsDecideWhetherTheSaveGoesOn)
{
    {   // the rows could not be deleted: nothing is written
        server.deleteResult = "Could not delete the cluster's parameters from BB.\r\nlocked";
        server.rowsDeleted = false;
        auto d = open(stored);
        edit(*d, "txtInterval")->setText("20");
        ScriptedMessageBoxes boxes;
        boxes.expect(server.deleteResult);
        click(*d, "cmdOk");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB A", "rollback"}));
        EXPECT_EQ(stored->InterVal(), 10);
    }
    {   // only the script was missing: the save goes on and the warning follows
        server = RecordingServer();
        server.deleteResult = "Could not delete the script from BB.";
        server.rowsDeleted = true;
        auto d = open(stored);
        edit(*d, "txtInterval")->setText("20");
        ScriptedMessageBoxes boxes;
        boxes.expect(server.deleteResult);
        click(*d, "cmdOk");
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(server.calls, QStringList({"begin", "DeleteFromBB A", "obj2BB A", "commit"}));
        EXPECT_EQ(model->Clusters()->Item("A")->InterVal(), 20);
    }
}

// Use FTP shows the remote frame, and both the dialog and fraClusters grow by exactly 2385 twips;
// unchecking it restores both heights.
TEST_F(ClusterDialogTest, UseFtpShowsAndHidesTheRemoteFrame)
{
    auto d = open(stored);
    const int shortHeight = d->height();
    const int frame = host::twipsToPixels(2385);
    auto* fraClusters = child<QGroupBox>(*d, "fraClusters");
    const int shortFrame = fraClusters->height();
    auto* ftp = child<QCheckBox>(*d, "chkFtp");
    ftp->click();
    EXPECT_FALSE(child<QGroupBox>(*d, "fraSystem")->isHidden());
    EXPECT_EQ(d->height(), shortHeight + frame);
    EXPECT_EQ(fraClusters->height(), shortFrame + frame);
    EXPECT_EQ(d->height(), host::twipsToPixels(5595));
    ftp->click();
    EXPECT_TRUE(child<QGroupBox>(*d, "fraSystem")->isHidden());
    EXPECT_EQ(d->height(), shortHeight);
    EXPECT_EQ(fraClusters->height(), shortFrame);
}

// A cluster stored with FTP opens with the frame shown, its remote OS selected, and the
// confirmation box already holding the password.
TEST_F(ClusterDialogTest, AClusterWithFtpOpensWithTheFrameShown)
{
    stored->setUseFTP("YES");
    stored->setRemoteOs("NT");
    stored->setPassWord("pw");
    auto d = open(stored);
    EXPECT_TRUE(child<QCheckBox>(*d, "chkFtp")->isChecked());
    EXPECT_FALSE(child<QGroupBox>(*d, "fraSystem")->isHidden());
    EXPECT_EQ(d->height(), host::twipsToPixels(5595));
    EXPECT_EQ(child<QComboBox>(*d, "cmbRemoteOs")->currentText(), "NT");
    EXPECT_EQ(edit(*d, "txtConfPass")->text(), "pw");
}

// A fixed clock makes the generated script repeatable. The expected script uses the working
// schemas and a password of seven stars, one for each character of "se'cret". setScriptClock({})
// afterwards restores the real clock.
TEST_F(ClusterDialogTest, PreviewShowsTheScriptWithTheFtpPasswordMasked)
{
    parammodel::setScriptClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    stored->setUseFTP("YES");
    stored->setHostName("ftp.example");
    stored->setUserName("loader");
    stored->setPassWord("se'cret");
    auto d = open(stored);

    auto expected = std::make_shared<VYXCluster>();
    stored->CopyCluster(expected);
    expected->setSchemas(d->workingSchemas());
    expected->setPassWord("*******");
    const QString script = expected->BBScript();
    QString shown;
    dialogs_test::whenModal<frmPreview>([&](frmPreview& preview) {
        EXPECT_EQ(preview.windowTitle(), "Preview statement");
        shown = preview.text();
        preview.findChild<QPushButton*>("cmdOK")->click();
    });
    click(*d, "cmdPreview");
    parammodel::setScriptClock({});

    // The preview shows \n line ends where BBScript produces \r\n.
    EXPECT_EQ(shown.toStdString(), QString(script).replace("\r\n", "\n").toStdString());
    EXPECT_TRUE(shown.contains("'loader','*******','UNIX'"));
    EXPECT_FALSE(shown.contains("cret"));
    EXPECT_EQ(stored->PassWord(), "se'cret");  // the model keeps it for the server's call
    EXPECT_TRUE(server.calls.isEmpty());
}

// The schema list receives the dialog's working copy. Checking WHSCOM12 there leaves the stored
// cluster unselected, and answering No on close keeps it that way.
TEST_F(ClusterDialogTest, SchemaListEditsOnlyTheWorkingList)
{
    auto d = open(stored);
    dialogs_test::whenModal<frmSchemaList>([&](frmSchemaList& list) {
        EXPECT_EQ(list.windowTitle(), "Selected schemas for cluster: A");
        EXPECT_EQ(list.m_sClusterSchemas, "A");
        EXPECT_FALSE(list.m_bUseFTP);
        EXPECT_EQ(list.objVYXSchemas, d->workingSchemas());
        auto* rows = list.findChild<QTreeWidget*>("lstSchemas");
        rows->topLevelItem(1)->setCheckState(0, Qt::Checked);  // WHSCOM12
        list.findChild<QPushButton*>("cmdOk")->click();
    });
    click(*d, "Schemas");
    EXPECT_TRUE(d->workingSchemas()->Item("WHSCOM12")->Selected());
    EXPECT_FALSE(stored->schemas()->Item("WHSCOM12")->Selected());

    ScriptedMessageBoxes boxes;
    boxes.expect(saveQuestion, mb::No);
    click(*d, "cmdCancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(stored->schemas()->Item("WHSCOM12")->Selected());
}

} // namespace
