/*
 * Walks one administrator session through the parameter window frmGeneric and its real SysMan
 * dialogs on a server without a parameter table, then checks the rows and scripts left on the
 * server. Each dialog is answered by a dialogs_test::whenModal handler registered before the click
 * or call that opens it. Handlers for nested dialogs are registered inside the outer handler,
 * before the inner button is clicked. The cluster added first is then edited and the time
 * dimension set, and both steps rely on the table and rows the earlier steps left behind.
 */
#include "DialogsServerSupport.h"
#include "DialogsTestSupport.h"
#include "SysManDialogs.h"
#include "frmCluster.h"
#include "frmDirectories.h"
#include "frmGeneric.h"
#include "frmPreview.h"
#include "frmSchemaList.h"
#include "frmTimeDimension.h"

#include "ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
namespace mb = host::mb;

namespace {

// The administrator's whole way through the parameter dialogs on a server without a parameter
// table: create it, add a cluster with a schema and its directories, edit it, set the time
// dimension; the server's table and script dictionary hold the result.
class ParameterRoadTest : public dialogs_test::DialogsServerTest {
protected:
    // Points the fixture's row and script readers at this test's server data source.
    void SetUp() override { connectTo(QString::fromStdString(server.dataSource())); }
};

// Records a failure naming the missing child but still returns the pointer, which is then null.
template <class T>
T* child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST_F(ParameterRoadTest, CreateTableAddAndEditAClusterAndSetTheTimeDimension)
{
    QTemporaryDir loadFolder;
    // An empty .bcp file is written into the load folder; only its presence is set up here.
    QFile bcp(loadFolder.filePath("orders.bcp"));
    ASSERT_TRUE(bcp.open(QIODevice::WriteOnly));
    bcp.close();
    const QString dsn = QString::fromStdString(server.dataSource());

    frmGeneric window;
    // Gives the window the real cluster and time-dimension dialogs, so the clicks below open them.
    window.setDialogs({&SysMan::ShowClusterDialog, &SysMan::ShowTimeDimension});
    window.cnBBconn().open("Provider=MSDASQL.1;Persist Security Info=False;Data Source=" + dsn,
                           QString::fromStdString(server.user()), QString::fromStdString(server.password()));
    window.setServerName(dsn);
    ScriptedMessageBoxes boxes;
    // Form_Start asks to create the missing table and is answered Yes; the new, empty table then
    // brings the empty-table message.
    boxes.expect("There is no Parameter table on this Broadbase server yet.\r\nCreate one?", mb::Yes)
        .expect("This parameter table is empty");
    // Runs only after the connection is open and the server name set, since starting the window
    // reads the table through them.
    window.Form_Start();
    ASSERT_TRUE(window.objVYXProp());
    window.show();

    // New: a cluster loading WHSCOM12 from the folder with the load file.
    dialogs_test::whenModal<frmCluster>([&](frmCluster& cluster) {
        EXPECT_EQ(child<QLabel>(cluster, "lblServer")->text(), dsn);
        child<QLineEdit>(cluster, "txtClusterName")->setText("LOAD1");
        dialogs_test::whenModal<frmSchemaList>([&](frmSchemaList& list) {
            auto* rows = child<QTreeWidget>(list, "lstSchemas");
            const QList<QTreeWidgetItem*> found = rows->findItems("WHSCOM12", Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            found[0]->setCheckState(0, Qt::Checked);
            // Made current as well as checked, because the directories dialog opened next works on
            // the current schema, as its title shows.
            rows->setCurrentItem(found[0]);
            dialogs_test::whenModal<frmDirectories>([&](frmDirectories& directories) {
                EXPECT_EQ(directories.windowTitle(), "Change Directories for schema: WHSCOM12 For cluster: LOAD1");
                child<QLineEdit>(directories, "txtVYXReadDir")->setText(loadFolder.path());
                child<QPushButton>(directories, "cmdOk")->click();
            });
            // The directories handler is already registered, so this click is answered with the
            // load folder as the read directory.
            child<QPushButton>(list, "cmdChangeDir")->click();
            child<QPushButton>(list, "cmdOk")->click();
        });
        child<QPushButton>(cluster, "Schemas")->click();
        child<QPushButton>(cluster, "cmdOk")->click();
    });
    window.cmdAdd_Click();
    EXPECT_EQ(window.rememberedCluster(), "LOAD1");
    // Rows read as cluster|key|schema|value; the read directory is stored per schema.
    EXPECT_TRUE(rows("LOAD1").contains("LOAD1|QUOR_VYX_READ_DIRECTORY|WHSCOM12|" + loadFolder.path()));
    EXPECT_TRUE(rows("LOAD1").contains("LOAD1|SELECTED|WHSCOM12|True"));

    // Edit: a new interval, previewed before it is saved.
    dialogs_test::whenModal<frmCluster>([&](frmCluster& cluster) {
        EXPECT_EQ(child<QLineEdit>(cluster, "txtClusterName")->text(), "LOAD1");
        // The new interval, 15, is what the preview text below must contain.
        child<QLineEdit>(cluster, "txtInterval")->setText("15");
        dialogs_test::whenModal<frmPreview>([&](frmPreview& preview) {
            // The previewed poll call carries the read folder and the interval 15, followed by
            // 300.
            EXPECT_TRUE(preview.text().contains("PollGetQuorFiles.Poll('" + loadFolder.path() + "' ,15,300);"));
            preview.accept();
        });
        child<QPushButton>(cluster, "cmdPreview")->click();
        child<QPushButton>(cluster, "cmdOk")->click();
    });
    // Opens the cluster dialog on LOAD1, as its prefilled name shows, and saves the edit.
    window.cmdSelect_Click();
    // The interval row belongs to the cluster, not to a schema, so its schema field is empty.
    EXPECT_TRUE(rows("LOAD1").contains("LOAD1|INTERVAL||15"));

    // The time dimension.
    dialogs_test::whenModal<frmTimeDimension>([&](frmTimeDimension& time) {
        child<QComboBox>(time, "cmbDay")->setCurrentText("Sunday");
        child<QPushButton>(time, "cmdOk")->click();
    });
    window.cmdTime_Click();
    // The first day of the week is stored under the GENERIC cluster.
    EXPECT_TRUE(rows("GENERIC").contains("GENERIC|FIRSTDAYOFWEEK||Sunday"));

    // Script entries are named schema.script; adding LOAD1 made a run script under GENERIC, and
    // the time dimension made one under WHSCOM12.
    const QStringList dictionary = scripts();
    EXPECT_TRUE(dictionary.contains("GENERIC.RUN_LOAD1"));
    EXPECT_TRUE(dictionary.contains("WHSCOM12.GENERATE_TIME"));
    // The run script calls the schema's CONTROL_NOPOLL script.
    EXPECT_TRUE(scriptText("GENERIC", "RUN_LOAD1").contains("execute script \"WHSCOM12\".CONTROL_NOPOLL;"));
    window.close();
}

} // namespace
