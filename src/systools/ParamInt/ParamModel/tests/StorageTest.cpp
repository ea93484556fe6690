#include "parammodel/CompoModule.h"
#include "parammodel/ScriptClock.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchema.h"
#include "parammodel/VYXSchemas.h"

#include "ServerFixture.h"

#include <gtest/gtest.h>

using namespace parammodel;
using storagetest::TableRow;

namespace {

class StorageTest : public storagetest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        createTable();
        setScriptClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    }
    void TearDown() override { setScriptClock({}); }

    // A cluster with every value set and three schemas: selected, unselected with a directory, and
    // one with nothing that leaves no rows.
    VYXClusterPtr fullCluster(const QString& name)
    {
        auto cluster = model.Clusters()->Add(name);
        cluster->setHostName("ftp.example.org");
        cluster->setPassWord("pa'ss\"w;rd");
        cluster->setRemoteOs("UNIX");
        cluster->setUseFTPInt(1);
        cluster->setUserName("loader");
        cluster->setInterVal(15);
        cluster->setTimeOut(6000);
        auto selected = cluster->schemas()->Add("WHSCOM12");
        selected->setReadDir("/data/o'brien");
        selected->setFilePoolDir("C:\\pool\\it's");
        selected->setSelected(true);
        cluster->schemas()->Add("WHSSAL01")->setReadDir("/data/sales");
        cluster->schemas()->Add("WHSEMPTY");
        return cluster;
    }

    VYXProperties model;
};

TEST_F(StorageTest, SaveWritesTheClusterRowsAndItsScript)
{
    auto cluster = model.Clusters()->Add("PLAIN");
    ASSERT_EQ(cluster->InterVal(), 5);
    ASSERT_EQ(cluster->TimeOut(), 300);
    cluster->schemas()->Add("WHSCOM12"); // neither selected nor with a directory: no rows

    EXPECT_EQ(cluster->obj2BB(conn), "");
    EXPECT_EQ(rows(), (QList<TableRow>{
                          {"PLAIN", "HOSTNAME", "", ""},
                          {"PLAIN", "PASSWORD", "", ""},
                          {"PLAIN", "REMOTE_OS", "", ""},
                          {"PLAIN", "USE_FTP", "", "false"},
                          {"PLAIN", "USERNAME", "", ""},
                          {"PLAIN", "INTERVAL", "", "5"},
                          {"PLAIN", "TIMEOUT", "", "300"},
                      }));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_PLAIN"}));
    EXPECT_TRUE(scriptText("RUN_PLAIN").contains("// Cluster: PLAIN"));
}

TEST_F(StorageTest, SaveWritesThreeRowsPerSchemaThatHasSomethingToKeep)
{
    auto cluster = fullCluster("FULL");
    ASSERT_EQ(cluster->obj2BB(conn), "");
    EXPECT_EQ(rows(), (QList<TableRow>{
                          {"FULL", "HOSTNAME", "", "ftp.example.org"},
                          {"FULL", "PASSWORD", "", "pa'ss\"w;rd"},
                          {"FULL", "REMOTE_OS", "", "UNIX"},
                          {"FULL", "USE_FTP", "", "YES"},
                          {"FULL", "USERNAME", "", "loader"},
                          {"FULL", "INTERVAL", "", "15"},
                          {"FULL", "TIMEOUT", "", "6000"},
                          {"FULL", "QUOR_VYX_READ_DIRECTORY", "WHSCOM12", "/data/o'brien"},
                          {"FULL", "FILE_POOL_DIRECTORY", "WHSCOM12", "C:\\pool\\it's"},
                          {"FULL", "SELECTED", "WHSCOM12", "True"},
                          {"FULL", "QUOR_VYX_READ_DIRECTORY", "WHSSAL01", "/data/sales"},
                          {"FULL", "FILE_POOL_DIRECTORY", "WHSSAL01", ""},
                          {"FULL", "SELECTED", "WHSSAL01", "False"},
                      }));
}

// What is saved and loaded again is the same model, apostrophes and all: the clusters in their
// order, with every stored value.
TEST_F(StorageTest, SaveThenLoadGivesBackAnEqualModel)
{
    conn.execute("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
                 "'FIRSTDAYOFWEEK', 'Sunday')");
    const auto first = fullCluster("FIRST");
    auto second = model.Clusters()->Add("SECOND_2");
    second->setUseFTPInt(0);
    second->setHostName("'");
    second->schemas()->Add("WHSSAL01")->setSelected(true);
    for (const auto& cluster : *model.Clusters())
        ASSERT_EQ(cluster->obj2BB(conn), "");

    VYXProperties loaded;
    ado::Recordset rs = conn.openRecordset(CompoModule::SelectParametersSql);
    loaded.RecordsetToObject(rs);

    EXPECT_EQ(loaded.FirstDayOfWeek(), "Sunday");
    ASSERT_EQ(loaded.Clusters()->Count(), 2);
    EXPECT_EQ(loaded.Clusters()->Item(1)->ClusterName(), "FIRST");
    EXPECT_EQ(loaded.Clusters()->Item(2)->ClusterName(), "SECOND_2");
    // Schemas without anything to keep are not stored; the saved ones come back equal.
    first->schemas()->Delete("WHSEMPTY");
    for (const auto& cluster : *model.Clusters()) {
        SCOPED_TRACE(cluster->ClusterName().toStdString());
        EXPECT_TRUE(cluster->EqualCluster(loaded.Clusters()->Item(cluster->ClusterName())));
        EXPECT_EQ(loaded.Clusters()->Item(cluster->ClusterName())->BBScript(), cluster->BBScript());
    }
}

TEST_F(StorageTest, SavingAgainReplacesOnlyThatClustersRows)
{
    auto a = model.Clusters()->Add("A");
    auto b = model.Clusters()->Add("B");
    ASSERT_EQ(a->obj2BB(conn), "");
    ASSERT_EQ(b->obj2BB(conn), "");
    b->setHostName("changed");
    ASSERT_EQ(b->obj2BB(conn), "");

    const QList<TableRow> all = rows();
    EXPECT_EQ(all.size(), 14);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const TableRow& r) { return r[0] == "B"; }), 7);
    EXPECT_TRUE(all.contains(TableRow({"B", "HOSTNAME", "", "changed"})));
    EXPECT_TRUE(all.contains(TableRow({"A", "HOSTNAME", "", ""})));
}

// A statement that fails in the middle of a save (here a directory longer than the column) takes
// the whole save back: the rows and the script stay as the last good save left them.
TEST_F(StorageTest, AFailingStatementLeavesTheServerAsItWas)
{
    auto cluster = fullCluster("KEEP");
    ASSERT_EQ(cluster->obj2BB(conn), "");
    const QList<TableRow> before = rows();
    const QString scriptBefore = scriptText("RUN_KEEP");

    cluster->setHostName("new.host");
    cluster->schemas()->Item("WHSSAL01")->setFilePoolDir(QString(600, QChar('x')));
    const QString result = cluster->obj2BB(conn);
    EXPECT_TRUE(result.startsWith("Error connecting to Broadbase server\r\n")) << result.toStdString();
    EXPECT_GT(result.size(), QString("Error connecting to Broadbase server\r\n").size()) << "the server's reason follows";
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(scriptText("RUN_KEEP"), scriptBefore);
    EXPECT_FALSE(conn.inTransaction());

    // Once the value fits, saving again writes a complete set.
    cluster->schemas()->Item("WHSSAL01")->setFilePoolDir("/pool");
    EXPECT_EQ(cluster->obj2BB(conn), "");
    EXPECT_EQ(rows().size(), before.size());
    EXPECT_TRUE(rows().contains(TableRow({"KEEP", "HOSTNAME", "", "new.host"})));
}

TEST_F(StorageTest, DeleteRemovesTheRowsAndTheScriptOfThatClusterOnly)
{
    conn.execute("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
                 "'TIMEDIMENSIONSTARTS', '20000101')");
    auto gone = fullCluster("GONE");
    auto stays = model.Clusters()->Add("STAYS");
    ASSERT_EQ(gone->obj2BB(conn), "");
    ASSERT_EQ(stays->obj2BB(conn), "");

    bool rowsDeleted = false;
    EXPECT_EQ(gone->DeleteFromBB(conn, &rowsDeleted), "");
    EXPECT_TRUE(rowsDeleted);
    for (const TableRow& row : rows())
        EXPECT_NE(row[0], "GONE");
    EXPECT_EQ(rows().size(), 8);
    EXPECT_EQ(genericScripts(), QStringList({"RUN_STAYS"}));
}

TEST_F(StorageTest, DeleteOfAClusterWithoutScriptRemovesItsRowsAndSaysSo)
{
    auto cluster = model.Clusters()->Add("NOSCRIPT");
    ASSERT_EQ(cluster->obj2BB(conn), "");
    conn.execute(CompoModule::DropRunScriptSql("NOSCRIPT"));

    bool rowsDeleted = false;
    EXPECT_EQ(cluster->DeleteFromBB(conn, &rowsDeleted), "Could not delete the script from BB.");
    EXPECT_TRUE(rowsDeleted);
    EXPECT_TRUE(rows().isEmpty());
}

// Rows written by another tool or an older version under a name that breaks the naming rule load
// and show; deleting them removes exactly that cluster's rows and script, and nothing of the others.
TEST_F(StorageTest, DeleteRemovesAClusterWhoseStoredNameBreaksTheRule)
{
    conn.execute("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
                 "'FIRSTDAYOFWEEK', 'Monday')");
    ASSERT_EQ(fullCluster("KEEP")->obj2BB(conn), "");
    const QList<TableRow> before = rows();
    for (const QString name : {"old-one", "lower", "Generic", "O'Neil", "A\" as x; DROP SCRIPT \"RUN_KEEP"}) {
        conn.execute(CompoModule::InsertParameterRowSql(name, "HOSTNAME", "", "h"));
        conn.execute(CompoModule::InsertParameterRowSql(name, "SELECTED", "WHSCOM12", "True"));
        conn.execute("create or replace script \"GENERIC\"." + CompoModule::SqlIdentifier("RUN_" + name) + " as \r\n// x\r\n");
        ASSERT_EQ(genericScripts().size(), 2) << name.toStdString();
        auto cluster = model.Clusters()->Add(name);
        ASSERT_TRUE(cluster) << name.toStdString();

        bool rowsDeleted = false;
        EXPECT_EQ(cluster->DeleteFromBB(conn, &rowsDeleted), "") << name.toStdString();
        EXPECT_TRUE(rowsDeleted);
        EXPECT_EQ(rows(), before) << name.toStdString();
        EXPECT_EQ(genericScripts(), QStringList({"RUN_KEEP"})) << name.toStdString();
        model.Clusters()->Delete(name);
    }
}

TEST_F(StorageTest, DeleteThatCannotRemoveTheRowsSaysWhatFailed)
{
    auto cluster = model.Clusters()->Add("C1");
    ASSERT_EQ(cluster->obj2BB(conn), "");
    conn.execute("DROP TABLE GENERIC.PARAMETERS");

    bool rowsDeleted = true;
    const QString result = cluster->DeleteFromBB(conn, &rowsDeleted);
    EXPECT_TRUE(result.startsWith("Could not delete the cluster's parameters from BB.\r\n")) << result.toStdString();
    EXPECT_FALSE(rowsDeleted);
    EXPECT_EQ(genericScripts(), QStringList({"RUN_C1"})) << "the drop is not sent";
}

// The global rows live under the name GENERIC; a cluster of that name is never saved or deleted,
// and a cluster whose name differs from it in letter case touches its own rows only.
TEST_F(StorageTest, TheReservedNameNeverTouchesTheGlobalRows)
{
    conn.execute("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES ('GENERIC', "
                 "'FIRSTDAYOFWEEK', 'Monday')");
    const QList<TableRow> before = rows();
    for (const QString name : {"GENERIC", "Generic", "generic"}) {
        auto cluster = model.Clusters()->Add(name);
        ASSERT_TRUE(cluster);
        EXPECT_FALSE(cluster->obj2BB(conn).isEmpty());
        EXPECT_FALSE(cluster->DeleteFromBB(conn).isEmpty());
        model.Clusters()->Delete(name);
    }
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(genericScripts().isEmpty());
}

// Inside a transaction of the caller, both operations leave the outcome to the caller: a rename
// (delete the old, save the new) that is rolled back leaves the server as it was.
TEST_F(StorageTest, TheCallersTransactionDecides)
{
    auto old = fullCluster("OLD");
    ASSERT_EQ(old->obj2BB(conn), "");
    const QList<TableRow> before = rows();

    auto renamed = model.Clusters()->Add("NEW");
    old->CopyCluster(renamed);
    renamed->setClusterName("NEW");
    conn.beginTrans();
    bool rowsDeleted = false;
    EXPECT_EQ(old->DeleteFromBB(conn, &rowsDeleted), "");
    EXPECT_TRUE(rowsDeleted);
    EXPECT_EQ(renamed->obj2BB(conn), "");
    EXPECT_TRUE(conn.inTransaction());
    conn.rollbackTrans();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(genericScripts(), QStringList({"RUN_OLD"}));

    conn.beginTrans();
    EXPECT_EQ(old->DeleteFromBB(conn), "");
    EXPECT_EQ(renamed->obj2BB(conn), "");
    conn.commitTrans();
    EXPECT_EQ(genericScripts(), QStringList({"RUN_NEW"}));
    for (const TableRow& row : rows())
        EXPECT_EQ(row[0], "NEW");
}

} // namespace
