/*
 * Drives the ODBC logon dialog frmODBCLogon as a user would: its captions, which data source and
 * user it preselects from the "Parameter" user settings, where focus starts, and what OK, Cancel,
 * closing by the frame and the menu command lead to. Each test runs against the BroadbaseTest
 * server, and message boxes are answered by ScriptedMessageBoxes. Tests share two kinds of state,
 * the last OK remembered in the process and the LastServer/LastUser settings, so SetUp clears both
 * before each test. Outcomes are read from the dialog's result, visibility, NoDB flag and the
 * parameter window it opens.
 */
#include "MDI_VYX.h"
#include "frmGeneric.h"
#include "frmODBCLogon.h"

#include "ParameterWindowTestSupport.h"

#include "ScriptedMessageBoxes.h"
#include "TestServer.h"

#include "host/MessageBoxStyle.h"
#include "host/UserSettings.h"
#include "parammodel/CompoModule.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using host::testsupport::ScriptedMessageBoxes;
using namespace paramwindow_test;

namespace {

// Leading text of the server's refusal messages; tests match it with expectContaining because the
// rest of the text varies.
const QString refusedPrefix = QStringLiteral("[Broadbase][ODBC Broadbase Driver][Broadbase Server]");

// The data source kept in the "Parameter" user settings, section VYX, by an earlier logon.
QString lastServer()
{
    return host::UserSettings("Parameter").value("VYX", "LastServer");
}
// The user name kept next to the data source; no password is ever read from there.
QString lastUser()
{
    return host::UserSettings("Parameter").value("VYX", "LastUser");
}

class LogonTest : public BroadbaseTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the server and its data source exist before this state is
        // cleared.
        BroadbaseTest::SetUp();
        // What an earlier test's OK left in this process is forgotten, as after a Cancel.
        frmODBCLogon forget;
        forget.cmdCancel_Click();
        host::UserSettings("Parameter").remove("VYX", "LastServer");
        host::UserSettings("Parameter").remove("VYX", "LastUser");
    }

    // Looks the combo box up by object name; renaming it in the form would make this return null.
    static QComboBox* dsnList(frmODBCLogon& logon) { return logon.findChild<QComboBox*>("cboDSNList"); }

    // Fills the dialog as a user does and presses OK.
    static void logOn(frmODBCLogon& logon, const QString& dataSource, const QString& user, const QString& password)
    {
        QComboBox* list = dsnList(logon);
        // Exact, case-sensitive match, so a data source that differs only in case is not taken for
        // this one.
        const int index = list->findText(dataSource, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // An ASSERT in a void helper returns only from the helper; the calling test goes on with
        // the failure recorded.
        ASSERT_GE(index, 0) << dataSource.toStdString();
        list->setCurrentIndex(index);
        logon.findChild<QLineEdit*>("txtUID")->setText(user);
        logon.findChild<QLineEdit*>("txtPWD")->setText(password);
        // The click runs the OK handler synchronously, so whatever boxes it shows must already be
        // scripted by the caller.
        logon.findChild<QPushButton*>("cmdOK")->click();
    }
};

TEST_F(LogonTest, HasItsCaptionsAndAPasswordBoxThatHidesWhatIsTyped)
{
    frmODBCLogon logon;
    EXPECT_EQ(logon.windowTitle(), "ODBC Logon to Broadbase server");
    EXPECT_EQ(logon.findChild<QPushButton*>("cmdOK")->text(), "&OK");
    // Being the default button is what lets Enter in the password box log on, as a later test
    // relies on.
    EXPECT_TRUE(logon.findChild<QPushButton*>("cmdOK")->isDefault());
    EXPECT_EQ(logon.findChild<QPushButton*>("cmdCancel")->text(), "&Cancel");
    EXPECT_EQ(logon.findChild<QGroupBox*>("fraConnection")->title(), "Connect Values:");
    const char* labels[] = {"&DSN:", "&UID:", "&Password:"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(logon.findChild<QLabel*>(QString("lblLabels_%1").arg(i))->text(), labels[i]);
    // The list cannot be typed into, so only listed data sources can be chosen.
    EXPECT_FALSE(dsnList(logon)->isEditable());
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->text(), "");
    // Every character typed shows as "*".
    logon.findChild<QLineEdit*>("txtPWD")->setText("pw1");
    // One asterisk per typed character: "pw1" has three, so "***".
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->displayText(), "***");
}

TEST_F(LogonTest, PreselectsTheLastServerOnlyWhenItIsListedExactly)
{
    // A few more data sources, so that the list has something to sort and search.
    for (const char* computer : {"ONE", "TWO"})
        broadbase::testing::TestServer::addDataSource(server.folder(), computer);

    // Each case names a stored last server and the index expected in the list; -2 means the entry
    // of that same name.
    const struct {
        QString lastServer;
        int expectedIndex; // -2: the entry named lastServer
    } cases[] = {
        {"", 0},
        {dsn(), -2},
        {"NO_SUCH_SOURCE", -1},
        {dsn().toLower(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastServer.toStdString());
        // The settings are written before the dialog is built, because the dialog reads them when
        // it is constructed.
        host::UserSettings("Parameter").setValue("VYX", "LastServer", c.lastServer);
        host::UserSettings("Parameter").setValue("VYX", "LastUser", "someone");
        frmODBCLogon logon;
        QComboBox* list = dsnList(logon);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QStringList sorted = items;
        // A stable, case-insensitive sort of the shown items must leave their order unchanged, so
        // the dialog lists them already sorted that way.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(items, sorted);
        EXPECT_TRUE(items.contains(dsn()));

        if (c.expectedIndex == -2)
            EXPECT_EQ(list->currentText(), c.lastServer);
        else
            EXPECT_EQ(list->currentIndex(), c.expectedIndex);
        // The stored user is filled in even when the stored server is not found.
        EXPECT_EQ(logon.findChild<QLineEdit*>("txtUID")->text(), "someone");
        EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->text(), "");

        // Only when nothing is selected: OK then shows a critical "Please select a server" box and
        // the dialog stays open.
        if (list->currentIndex() < 0) {
            ScriptedMessageBoxes boxes;
            boxes.expect("Please select a server");
            logon.show();
            logon.findChild<QPushButton*>("cmdOK")->click();
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].style, host::mb::Critical);
            EXPECT_TRUE(logon.isVisible());
            logon.hide();
        }
    }
}

// The focus starts in the first box still to be filled; the password box is never filled beforehand.
TEST_F(LogonTest, FocusStartsInTheFirstEmptyBox)
{
    // Each case gives the stored server and user and the object name of the widget expected to
    // hold focus.
    const struct {
        QString lastServer;
        QString lastUser;
        const char* focused;
    } cases[] = {
        {dsn(), adminUser(), "txtPWD"},
        {dsn(), "", "txtUID"},
        {"", "", "txtUID"},  // the first data source is selected
        {"NO_SUCH_SOURCE", adminUser(), "cboDSNList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastServer.toStdString() + " / " + c.lastUser.toStdString());
        host::UserSettings("Parameter").setValue("VYX", "LastServer", c.lastServer);
        host::UserSettings("Parameter").setValue("VYX", "LastUser", c.lastUser);
        frmODBCLogon logon;
        logon.show();
        // The window is made active and waited for, because focusWidget is empty until it is.
        QApplication::setActiveWindow(&logon);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&logon));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focused);
        logon.hide();
    }
}

// With server and user known, a user types the password and presses Enter: that logs on.
TEST_F(LogonTest, TypingThePasswordAndEnterLogsOnWithIt)
{
    createTable();
    insertCluster("C1");
    host::UserSettings("Parameter").setValue("VYX", "LastServer", dsn());
    host::UserSettings("Parameter").setValue("VYX", "LastUser", adminUser());
    frmODBCLogon logon;
    logon.show();
    QApplication::setActiveWindow(&logon);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&logon));

    ScriptedMessageBoxes boxes;
    // Focus is in the password box here, as the focus test shows when server and user are both
    // known.
    QTest::keyClicks(QApplication::focusWidget(), adminPassword());
    // Return presses the default OK button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // No box at all: the table holds cluster C1, so the empty-table message does not appear.
    EXPECT_EQ(boxes.shown().size(), 0);
    EXPECT_EQ(logon.result(), QDialog::Accepted);
    ASSERT_TRUE(logon.parameterWindow());
    EXPECT_TRUE(logon.parameterWindow()->cnBBconn().isOpen());
}

TEST_F(LogonTest, WithoutDataSourcesNothingIsSelectedAndOkAsksForAServer)
{
    const std::filesystem::path folder = broadbase::testing::TestServer::odbcFolder();
    // Emptying both ini files leaves the dialog no data sources to list.
    for (const char* file : {"odbc.ini", "user-odbc.ini"})
        std::ofstream(folder / file, std::ios::trunc).flush();

    frmODBCLogon logon;
    EXPECT_EQ(dsnList(logon)->count(), 0);
    EXPECT_EQ(dsnList(logon)->currentIndex(), -1);
    ScriptedMessageBoxes boxes;
    boxes.expect("Please select a server");
    logon.show();
    logon.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(logon.isVisible());
    EXPECT_EQ(logon.parameterWindow(), nullptr);
}

TEST_F(LogonTest, OkOpensTheParameterWindowAndKeepsServerAndUserButNeverThePassword)
{
    createTable();
    insertCluster("C1");
    frmODBCLogon logon;
    logon.show();
    {
        ScriptedMessageBoxes boxes;
        logOn(logon, dsn(), adminUser(), adminPassword());
    }
    EXPECT_FALSE(logon.isVisible());
    EXPECT_EQ(logon.result(), QDialog::Accepted);
    EXPECT_FALSE(logon.NoDB);
    // The password box is emptied once the connection is made.
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->text(), "") << "the password is cleared once connected";

    // The window's ownership moves to this pointer, which deletes it at the end of the test.
    std::unique_ptr<frmGeneric> window = logon.takeParameterWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->cnBBconn().isOpen());
    EXPECT_EQ(window->findChild<QLabel*>("lblServer")->text(), dsn());
    ASSERT_TRUE(window->objVYXProp());
    EXPECT_EQ(window->findChild<QTreeWidget*>("lstCluster")->topLevelItem(0)->text(0), "C1");

    EXPECT_EQ(lastServer(), dsn());
    EXPECT_EQ(lastUser(), adminUser());
    QFile file(host::UserSettings("Parameter").fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw settings file is searched, so the password is proved absent in any form the settings
    // could store it.
    EXPECT_FALSE(file.readAll().contains(adminPassword().toUtf8()));
}

TEST_F(LogonTest, CancelForgetsTheLogonAndTheNextDialogStartsFromTheFirstSource)
{
    // The table exists but is empty, so the logon shows the empty-table message.
    createTable();
    {
        frmODBCLogon logon;
        logon.show();
        ScriptedMessageBoxes boxes;
        boxes.expect("This parameter table is empty");
        logOn(logon, dsn(), adminUser(), adminPassword());
        ASSERT_EQ(lastServer(), dsn());
    }
    frmODBCLogon logon;
    // After a successful OK, a new dialog preselects the data source that OK used.
    EXPECT_EQ(dsnList(logon)->currentText(), dsn());
    logon.show();
    // Cancel clears both stored settings to empty text.
    logon.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_FALSE(logon.isVisible());
    EXPECT_EQ(lastServer(), "");
    EXPECT_EQ(lastUser(), "");

    frmODBCLogon next;
    // With the stored server cleared, the next dialog falls back to the first source and an empty
    // user.
    EXPECT_EQ(dsnList(next)->currentIndex(), 0);
    EXPECT_EQ(next.findChild<QLineEdit*>("txtUID")->text(), "");
}

// Closing by the window frame keeps what the last OK of this program run took, even a failed
// one and even in a later dialog; only Cancel forgets it.
TEST_F(LogonTest, ClosingByTheFrameStoresTheLastOk)
{
    {
        frmODBCLogon logon;
        logon.show();
        ScriptedMessageBoxes boxes;
        // The wrong password is refused with a server message, yet that OK still counts as the
        // last one taken.
        boxes.expectContaining(refusedPrefix);
        logOn(logon, dsn(), "SOMEBODY", "wrong");
        // Closing by the frame, not Cancel, stores the server and user of that refused OK.
        logon.close();
        EXPECT_FALSE(logon.isVisible());
    }
    EXPECT_EQ(lastServer(), dsn());
    EXPECT_EQ(lastUser(), "SOMEBODY");

    // Written by something other than the dialog, this value is overwritten when the later dialog
    // closes, because closing stores the last OK of this run.
    host::UserSettings("Parameter").setValue("VYX", "LastUser", "changed elsewhere");
    frmODBCLogon later;
    later.show();
    later.close();
    EXPECT_EQ(lastServer(), dsn());
    EXPECT_EQ(lastUser(), "SOMEBODY");
}

// The menu command: the logon dialog, and once it has closed, the parameter window, each modal.
TEST_F(LogonTest, TheMenuCommandLogsOnAndThenShowsTheParameterWindow)
{
    createTable();
    insertCluster("C1");
    MDI_VYX main;
    QStringList seen;
    // Each handler runs when a modal dialog of that type shows; the logon one logs on, which ends
    // the logon dialog's modal run.
    whenModalShows<frmODBCLogon>([&](frmODBCLogon& logon) {
        seen << "logon";
        logOn(logon, dsn(), adminUser(), adminPassword());
    });
    whenModalShows<frmGeneric>([&](frmGeneric& window) {
        seen << "window";
        // Any logon dialog still among the top-level widgets must be hidden by the time the
        // parameter window shows.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmODBCLogon*>(widget)) {
                EXPECT_FALSE(widget->isVisible()) << "the logon dialog has closed";
            }
        }
        EXPECT_EQ(window.findChild<QTreeWidget*>("lstCluster")->topLevelItem(0)->text(0), "C1");
        // Closing the window ends its modal run, so the menu command below can return.
        window.findChild<QPushButton*>("cmdClose")->click();
    });
    ScriptedMessageBoxes boxes;
    // The menu command runs both modal dialogs before returning, so the order they appeared in is
    // complete here.
    main.findChild<QAction*>("mnuParam")->trigger();
    EXPECT_EQ(seen, QStringList({"logon", "window"}));
}

TEST_F(LogonTest, ARefusedLogonIsShownAndTheDialogStaysOpen)
{
    createTable();
    frmODBCLogon logon;
    logon.show();
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(refusedPrefix);
    logOn(logon, dsn(), adminUser(), "not the password");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].style, host::mb::Critical);
    // The critical box carries the server's refusal text, which includes "Logon denied".
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("Logon denied"));
    EXPECT_TRUE(logon.isVisible());
    // A refused logon leaves NoDB false; only a declined missing table sets it, as a later test
    // shows.
    EXPECT_FALSE(logon.NoDB);
    EXPECT_EQ(logon.parameterWindow(), nullptr);
}

TEST_F(LogonTest, AMissingTableAnsweredYesIsCreatedAndTheEmptyWindowOpens)
{
    frmODBCLogon logon;
    logon.show();
    ScriptedMessageBoxes boxes;
    // Expectations are met in order: the create question is answered Yes, then the empty-table
    // message follows.
    boxes.expect("There is no Parameter table on this Broadbase server yet.\r\nCreate one?", host::mb::Yes)
        .expect("This parameter table is empty");
    logOn(logon, dsn(), adminUser(), adminPassword());
    ASSERT_EQ(boxes.shown().size(), 2);
    // The question is a Yes/No box with an empty title.
    EXPECT_EQ(boxes.shown()[0].style, host::mb::YesNo);
    EXPECT_EQ(boxes.shown()[0].title, "");
    EXPECT_FALSE(logon.isVisible());

    frmGeneric* window = logon.parameterWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->tableCreated());
    EXPECT_EQ(window->objVYXProp()->Clusters()->Count(), 0);
    // The table is there, with its four text columns and the value column's length.
    EXPECT_TRUE(rows().isEmpty());
    // The value column holds 512 characters; one more, 513, makes the insert throw.
    insertRow("C1", "HOSTNAME", QString(""), QString(512, 'h'));
    EXPECT_THROW(insertRow("C1", "HOSTNAME", QString(""), QString(513, 'h')), ado::AdoError);
}

TEST_F(LogonTest, AMissingTableAnsweredNoKeepsTheDialogForAnotherServer)
{
    // A second server, whose parameter table is created directly through its own connection before
    // the dialog is used.
    broadbase::testing::TestServer second;
    {
        ado::Connection conn;
        conn.open(ConnectionPrefix + dataSourceOf(second), adminUser(), adminPassword());
        conn.execute(parammodel::CompoModule::CreateParameterTableSql);
    }

    frmODBCLogon logon;
    logon.show();
    {
        ScriptedMessageBoxes boxes;
        boxes.expect("There is no Parameter table on this Broadbase server yet.\r\nCreate one?", host::mb::No)
            .expect("Please select a different database");
        // The fixture's server has no table here; answering No leads to a critical "Please select
        // a different database" box.
        logOn(logon, dsn(), adminUser(), adminPassword());
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].style, host::mb::Critical);
    }
    EXPECT_TRUE(logon.isVisible());
    // NoDB records that the chosen server had no table, while the dialog stays open.
    EXPECT_TRUE(logon.NoDB);
    EXPECT_EQ(logon.parameterWindow(), nullptr);
    // Reading the rows fails because the No answer left the fixture's server without a table.
    EXPECT_THROW(rows(), ado::AdoError) << "nothing was created";
    // The logon itself was accepted: what the user typed stays for the next try.
    EXPECT_EQ(dsnList(logon)->currentText(), dsn());
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtUID")->text(), adminUser());
    // Unlike a successful OK, this outcome keeps the password, so the user can retry with another
    // server.
    EXPECT_EQ(logon.findChild<QLineEdit*>("txtPWD")->text(), adminPassword());

    {
        ScriptedMessageBoxes boxes;
        boxes.expect("This parameter table is empty");
        // The second server has an empty table, so only the empty-table message appears.
        logOn(logon, dataSourceOf(second), adminUser(), adminPassword());
    }
    EXPECT_FALSE(logon.NoDB);
    EXPECT_FALSE(logon.isVisible());
    EXPECT_EQ(logon.result(), QDialog::Accepted);
    ASSERT_TRUE(logon.parameterWindow());
    EXPECT_EQ(logon.parameterWindow()->serverName(), dataSourceOf(second));
    // The stored server is the one of the successful retry, not the declined one.
    EXPECT_EQ(lastServer(), dataSourceOf(second));
}

} // namespace
