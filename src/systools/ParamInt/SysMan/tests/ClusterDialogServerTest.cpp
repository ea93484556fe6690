/*
 * Tests frmCluster against the server that DialogsServerTest sets up, reading back what a save
 * leaves behind. rows() yields one string per row in the form cluster|property|schema|value, and
 * scripts() and scriptText() read the server's script dictionary. The tests cover a new cluster, a
 * rename, a statement that fails inside the transaction, an unchanged save, and the password's
 * path to the server and to the preview.
 */
#include "DialogsServerSupport.h"
#include "DialogsTestSupport.h"
#include "frmCluster.h"
#include "frmPreview.h"

#include "ScriptedMessageBoxes.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// The cluster dialog against a stand-in server: what a save leaves in the parameter table and in
// the server's script dictionary.
class ClusterDialogServerTest : public dialogs_test::DialogsServerTest {
protected:
    // Each test starts with a model whose warehouse has the single schema WHSCOM12.
    void SetUp() override
    {
        DialogsServerTest::SetUp();
        model = std::make_shared<VYXProperties>();
        auto warehouse = std::make_shared<VYXSchemas>();
        warehouse->Add("WHSCOM12");
        model->setSchemas(warehouse);
    }

    // A cluster stored on the server as the dialog stored it, in the model as loading made it.
    VYXClusterPtr storeCluster(const QString& name)
    {
        // Builds the cluster in the model and writes it with obj2BB. An empty result means the
        // write succeeded, so the server already holds the cluster before the dialog opens.
        const VYXClusterPtr cluster = model->Clusters()->Add(name);
        cluster->setUseFTP("NO");
        cluster->setRemoteOs("UNIX");
        const VYXSchemaPtr com = cluster->schemas()->Add("WHSCOM12");
        com->setSelected(true);
        com->setReadDir("/load/com");
        EXPECT_EQ(cluster->obj2BB(conn), "");
        return cluster;
    }

    // Operation 1 opens the dialog for a new cluster; the default 0 edits an existing one.
    std::unique_ptr<frmCluster> open(const VYXClusterPtr& cluster, int operation = 0)
    {
        auto dialog = std::make_unique<frmCluster>(conn);
        dialog->objVYXProps = model;
        dialog->objVYXClust = cluster;
        dialog->Operation = operation;
        dialog->show();
        return dialog;
    }

    static QLineEdit* edit(QWidget& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static void click(QWidget& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

    VYXPropertiesPtr model;
};

TEST_F(ClusterDialogServerTest, NewClusterGetsItsRowsAndItsScript)
{
    auto fresh = std::make_shared<VYXCluster>();
    fresh->setInterVal(5);
    auto d = open(fresh, 1);
    edit(*d, "txtClusterName")->setText("NEW_1");
    ScriptedMessageBoxes boxes;
    boxes.expect("You don't have any Schemas selected. Continue?", mb::Yes);
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    // Seven cluster-wide rows with an empty schema field. The timeout defaults to 300 and the
    // interval keeps the 5 set on the new cluster.
    EXPECT_EQ(rows("NEW_1"), QStringList({"NEW_1|HOSTNAME||", "NEW_1|PASSWORD||", "NEW_1|REMOTE_OS||UNIX",
                                          "NEW_1|USE_FTP||NO", "NEW_1|USERNAME||", "NEW_1|INTERVAL||5",
                                          "NEW_1|TIMEOUT||300"}));
    EXPECT_TRUE(scripts().contains("GENERIC.RUN_NEW_1"));
    EXPECT_TRUE(scriptText("GENERIC", "RUN_NEW_1").contains("// Cluster: NEW_1"));
}

TEST_F(ClusterDialogServerTest, RenameReplacesTheOldRowsAndScript)
{
    const VYXClusterPtr a = storeCluster("A");
    storeCluster("B");
    auto d = open(a);
    edit(*d, "txtClusterName")->setText("C");
    edit(*d, "txtInterval")->setText("30");
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(rows("A").isEmpty());
    // The renamed cluster has the same ten rows as B, so a rename writes a full set under the new
    // name rather than patching the old one.
    EXPECT_EQ(rows("C").size(), 10);
    EXPECT_TRUE(rows("C").contains("C|INTERVAL||30"));
    EXPECT_TRUE(rows("C").contains("C|QUOR_VYX_READ_DIRECTORY|WHSCOM12|/load/com"));
    EXPECT_EQ(rows("B").size(), 10);
    const QStringList all = scripts();
    EXPECT_FALSE(all.contains("GENERIC.RUN_A"));
    EXPECT_TRUE(all.contains("GENERIC.RUN_B"));
    EXPECT_TRUE(all.contains("GENERIC.RUN_C"));
    EXPECT_TRUE(model->Clusters()->ClusterNameExists("C"));
    EXPECT_FALSE(model->Clusters()->ClusterNameExists("A"));
}

TEST_F(ClusterDialogServerTest, AFailingStatementLeavesTheServerAsItWas)
{
    const VYXClusterPtr a = storeCluster("A");
    const QStringList rowsBefore = rows();
    const QStringList scriptsBefore = scripts();
    auto d = open(a);
    edit(*d, "txtClusterName")->setText("C");
    d->findChild<QCheckBox*>("chkFtp")->click();
    edit(*d, "txtHostName")->setText(QString(600, u'h'));  // longer than the table's value column
    {
        ScriptedMessageBoxes boxes;
        boxes.expectContaining("Error connecting to Broadbase server\r\n");
        click(*d, "cmdOk");
    }
    EXPECT_TRUE(d->isVisible());
    // The failed save left rows and scripts exactly as before, so the delete of the old name was
    // rolled back too.
    EXPECT_EQ(rows(), rowsBefore);
    EXPECT_EQ(scripts(), scriptsBefore);
    EXPECT_EQ(model->Clusters()->Item("A"), a);
    // No transaction is left open for the next save on this connection.
    EXPECT_FALSE(conn.inTransaction());

    edit(*d, "txtHostName")->setText("ftp.example");  // the same dialog saves once the value fits
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(rows("A").isEmpty());
    EXPECT_TRUE(rows("C").contains("C|HOSTNAME||ftp.example"));
    EXPECT_TRUE(scripts().contains("GENERIC.RUN_C"));
}

TEST_F(ClusterDialogServerTest, UnchangedSaveSendsNothing)
{
    const VYXClusterPtr a = storeCluster("A");
    // The row has an empty schema field, like the cluster-wide rows.
    insertRow("A", "LEFT_ALONE", QString(""), "x");  // a save would delete it with the cluster's rows
    auto d = open(a);
    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(rows("A").contains("A|LEFT_ALONE||x"));
}

TEST_F(ClusterDialogServerTest, TheServerGetsThePasswordThePreviewHidesIt)
{
    const VYXClusterPtr a = storeCluster("A");
    auto d = open(a);
    d->findChild<QCheckBox*>("chkFtp")->click();
    edit(*d, "txtHostName")->setText("ftp.example");
    edit(*d, "txtUserName")->setText("loader");
    edit(*d, "txtPassWord")->setText("it's");
    edit(*d, "txtConfPass")->setText("it's");
    QString preview;
    dialogs_test::whenModal<frmPreview>([&](frmPreview& window) {
        preview = window.text();
        window.accept();
    });
    click(*d, "cmdPreview");
    // The preview masks the four-character password with four stars.
    EXPECT_TRUE(preview.contains("'loader','****','UNIX'"));

    ScriptedMessageBoxes boxes;
    click(*d, "cmdOk");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(rows("A").contains("A|PASSWORD||it's"));
    // The server's script has the quote in the password doubled, while the row stores the value as
    // typed.
    EXPECT_TRUE(scriptText("GENERIC", "RUN_A").contains("'loader','it''s','UNIX'"));
}

} // namespace
