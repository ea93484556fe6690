/*
 * Checks how VYXProperties::RecordsetToObject turns rows of the parameter table into the model.
 * Rows whose cluster column is exactly GENERIC set the global time settings, rows with an empty
 * schema set cluster properties, and rows with a schema name set that schema inside the cluster.
 * Each test inserts rows through the fixture's connection, opens the recordset with
 * CompoModule::SelectParametersSql and loads it into root. The root's message handler records
 * every message instead of showing it. The tests cover the order in which clusters and schemas
 * appear, merging into an existing model, the message for unknown keys, strict value conversion
 * and the errors that end a load.
 */
#include "parammodel/CompoModule.h"
#include "parammodel/Types.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchema.h"
#include "parammodel/VYXSchemas.h"

#include "ServerFixture.h"

#include <ado/Connection.h>
#include <ado/Recordset.h>
#include <host/Error.h>

#include <gtest/gtest.h>

#include <optional>

using namespace parammodel;

namespace {

// Keeps the four columns as QVariants so a test can put a null into any one of them with null().
struct Row {
    QVariant cluster, property, schema, value;
};

// An invalid QVariant, which the tests use to write a NULL column.
QVariant null()
{
    return QVariant();
}

// One call to the message handler, kept so tests can count the messages and read what each said.
struct ShownMessage {
    QString prompt;
    int buttons;
    QString title;
};

// The rows go into the parameter table of a stand-in server and come back through the recordset
// that the console hands the loader.
class LoadTest : public storagetest::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        createTable();
        // Every message is recorded and answered with 1, so a load never waits on a user.
        root.setShowMessageHandler([this](const QString& prompt, int buttons, const QString& title) {
            shown.push_back({prompt, buttons, title});
            return 1;
        });
    }

    // Loads the rows in this order into root; gives the error that ended the load, if any.
    std::optional<host::Error> load(const QList<Row>& rows)
    {
        for (const Row& row : rows)
            conn.execute("INSERT INTO GENERIC.PARAMETERS VALUES (?, ?, ?, ?)", {row.cluster, row.property, row.schema, row.value});
        ado::Recordset rs = conn.openRecordset(CompoModule::SelectParametersSql);
        try {
            // An error raised part way through is returned instead of failing the test, so callers
            // can check both the error and what was loaded before it; the eof check runs only when
            // the load finished.
            root.RecordsetToObject(rs);
        } catch (const host::Error& error) {
            return error;
        }
        EXPECT_TRUE(rs.eof()) << "the recordset is left after its last row";
        return std::nullopt;
    }

    QStringList clusterNames() const
    {
        QStringList names;
        // Follows the cluster list's own order, which is the order of first occurrence.
        for (const auto& cluster : *root.Clusters())
            names << cluster->ClusterName();
        return names;
    }

    static QStringList schemaNames(const VYXClusterPtr& cluster)
    {
        QStringList names;
        for (const auto& schema : *cluster->schemas())
            names << schema->Name();
        return names;
    }

    VYXProperties root;
    std::vector<ShownMessage> shown;
};

TEST_F(LoadTest, LoadsTheThreeRowKindsInTheOrderOfFirstOccurrence)
{
    const auto error = load({
        {"A", "HOSTNAME", "", "ftp.a"},
        {"GENERIC", "TIMEDIMENSIONSTARTS", null(), "20000101"},
        {"B", "INTERVAL", "", "15"},
        {"A", "QUOR_VYX_READ_DIRECTORY", "S2", "/in/s2"},
        {"A", "SELECTED", "S1", "True"},
        {"A", "TIMEOUT", "", "120"},
        {"GENERIC", "TIMEDIMENSIONENDS", null(), "20301231"},
        {"GENERIC", "FIRSTDAYOFWEEK", null(), "Sunday"},
        {"A", "FILE_POOL_DIRECTORY", "S2", "/pool/s2"},
        {"A", "USE_FTP", "", "YES"},
        {"A", "REMOTE_OS", "", "UNIX"},
        {"A", "USERNAME", "", "loader"},
        {"A", "PASSWORD", "", "it's"},
    });
    ASSERT_FALSE(error) << error->description().toStdString();
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(root.TimeDimensionStarts(), "20000101");
    EXPECT_EQ(root.TimeDimensionEnds(), "20301231");
    EXPECT_EQ(root.FirstDayOfWeek(), "Sunday");
    EXPECT_TRUE(root.TimeChanged());

    // GENERIC rows create no cluster, so A, named in the first row, comes before B, and A's
    // schemas come in first-occurrence order, S2 before S1.
    EXPECT_EQ(clusterNames(), QStringList({"A", "B"}));
    const auto a = root.Clusters()->Item("A");
    EXPECT_EQ(a->HostName(), "ftp.a");
    EXPECT_EQ(a->TimeOut(), 120);
    // A has no INTERVAL row, so 5 is what a cluster holds without one, while B's row sets 15.
    EXPECT_EQ(a->InterVal(), 5);
    EXPECT_EQ(a->UseFTP(), "YES");
    EXPECT_EQ(a->RemoteOs(), "UNIX");
    EXPECT_EQ(a->UserName(), "loader");
    // The apostrophe in the password survives the trip through the table unchanged.
    EXPECT_EQ(a->PassWord(), "it's");
    EXPECT_EQ(schemaNames(a), QStringList({"S2", "S1"}));
    EXPECT_EQ(a->schemas()->Item("S2")->ReadDir(), "/in/s2");
    EXPECT_EQ(a->schemas()->Item("S2")->FilePoolDir(), "/pool/s2");
    EXPECT_FALSE(a->schemas()->Item("S2")->Selected());
    EXPECT_TRUE(a->schemas()->Item("S1")->Selected());
    EXPECT_EQ(root.Clusters()->Item("B")->InterVal(), 15);
}

TEST_F(LoadTest, UnknownKeysAskOnlyForClusterRowsAndLoadingGoesOn)
{
    const auto error = load({
        {"GENERIC", "COLOUR", null(), "blue"},
        {"C", "COLOUR", "", "blue"},
        {"D", "SHAPE", "S9", "round"},
        {"C", "HOSTNAME", "", "after"},
    });
    ASSERT_FALSE(error);
    // Of the three unknown keys only C's cluster row shows a message: the GENERIC row and D's
    // schema row pass silently, and loading goes on to C's HOSTNAME.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, "Could not match parameter. Values will be skipped.\r\nParameter file may be invalid.");
    // 16 is host::mb::OkOnly combined with host::mb::Critical, as the properties tests show.
    EXPECT_EQ(shown[0].buttons, 16);
    EXPECT_EQ(shown[0].title, "ParamModel");
    EXPECT_FALSE(root.TimeChanged()) << "an unknown global key changes nothing";
    EXPECT_EQ(clusterNames(), QStringList({"C", "D"})) << "clusters exist from their first row on";
    EXPECT_EQ(schemaNames(root.Clusters()->Item("D")), QStringList({"S9"}));
    EXPECT_EQ(root.Clusters()->Item("C")->HostName(), "after");
}

TEST_F(LoadTest, OnlyGenericInUpperCaseIsGlobal)
{
    // The comparison with GENERIC is case-sensitive, so a lower-case row makes a cluster named
    // generic, where HOSTNAME is a known cluster key.
    ASSERT_FALSE(load({{"generic", "HOSTNAME", "", "h"}}));
    EXPECT_EQ(clusterNames(), QStringList({"generic"}));
    EXPECT_FALSE(root.TimeChanged());
}

TEST_F(LoadTest, MergesIntoWhatTheModelHolds)
{
    auto kept = root.Clusters()->Add("KEPT");
    auto a = root.Clusters()->Add("A");
    a->setHostName("old");
    a->schemas()->Add("OWN");
    // The load merges: A is reused as the same object, KEPT stays first, and S1 is appended after
    // the schema A already had.
    ASSERT_FALSE(load({{"A", "HOSTNAME", "", "new"}, {"A", "SELECTED", "S1", "1"}}));
    EXPECT_EQ(clusterNames(), QStringList({"KEPT", "A"}));
    EXPECT_EQ(root.Clusters()->Item("A"), a);
    EXPECT_EQ(a->HostName(), "new");
    EXPECT_EQ(schemaNames(a), QStringList({"OWN", "S1"}));
}

// Values are converted strictly: a text that is not a value of the property's kind ends the load,
// and what came before stays loaded.
TEST_F(LoadTest, ConvertsStrictly)
{
    // Selected takes True or False in any case, or any number, where zero is false and other
    // values such as -1 or 2.5 are true. TIMEOUT fits -32768 but overflows at 32768 and ignores
    // surrounding blanks. INTERVAL takes whole numbers only.
    const struct {
        const char* key;
        const char* schema;
        const char* value;
        int expected;            // the loaded value (Selected as 0 or 1); unused for errors
        std::uint32_t error;     // 0: loads
    } cases[] = {
        {"SELECTED", "S", "True", 1, 0},
        {"SELECTED", "S", "true", 1, 0},
        {"SELECTED", "S", "FALSE", 0, 0},
        {"SELECTED", "S", "0", 0, 0},
        {"SELECTED", "S", "-1", 1, 0},
        {"SELECTED", "S", "2.5", 1, 0},
        {"SELECTED", "S", "yes", 0, TypeMismatchNumber},
        {"SELECTED", "S", "", 0, TypeMismatchNumber},
        {"TIMEOUT", "", "6000", 6000, 0},
        {"TIMEOUT", "", " 7 ", 7, 0},
        {"TIMEOUT", "", "-32768", -32768, 0},
        {"TIMEOUT", "", "32768", 0, OverflowNumber},
        {"INTERVAL", "", "1.5", 0, TypeMismatchNumber},
        {"INTERVAL", "", "x", 0, TypeMismatchNumber},
        {"INTERVAL", "", "", 0, TypeMismatchNumber},
    };
    // Each case loads HOSTNAME, the case's row and USERNAME, so a failing case shows that the row
    // before it stays loaded and the row after it never arrives.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.value + "'");
        // Both the table and the cluster list are emptied, since load only inserts and
        // RecordsetToObject merges into what root already holds.
        conn.execute("DELETE FROM GENERIC.PARAMETERS");
        root.Clusters()->Clear();
        const auto error = load({{"C", "HOSTNAME", "", "before"}, {"C", c.key, c.schema, c.value}, {"C", "USERNAME", "", "after"}});
        const auto cluster = root.Clusters()->Item("C");
        ASSERT_TRUE(cluster);
        EXPECT_EQ(cluster->HostName(), "before");
        if (c.error) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->number(), c.error);
            // The description names the bad value, or the key when the value is empty.
            EXPECT_TRUE(error->description().contains(QString::fromUtf8(c.value).isEmpty() ? QString(c.key) : QString(c.value)))
                << error->description().toStdString();
            EXPECT_EQ(cluster->UserName(), "") << "nothing after the bad row is loaded";
            continue;
        }
        ASSERT_FALSE(error) << error->description().toStdString();
        const int loaded = QString(c.key) == "SELECTED" ? int(cluster->schemas()->Item("S")->Selected())
                         : QString(c.key) == "TIMEOUT"  ? cluster->TimeOut()
                                                        : cluster->InterVal();
        EXPECT_EQ(loaded, c.expected);
        EXPECT_EQ(cluster->UserName(), "after");
    }
}

TEST_F(LoadTest, ANullWhereATextIsNeededEndsTheLoad)
{
    const struct {
        Row row;
    } cases[] = {
        {{"C", "HOSTNAME", "", null()}},
        {{"C", "HOSTNAME", null(), "h"}},
        {{"C", null(), "", "h"}},
        {{null(), "HOSTNAME", "", "h"}},
        {{"GENERIC", "FIRSTDAYOFWEEK", null(), null()}},
    };
    // Cluster, property, schema and value are each made null in turn on a cluster row, and the
    // value on a GENERIC row, and every case ends with InvalidUseOfNullNumber; a null schema fails
    // on a cluster row though GENERIC rows carry one without harm.
    for (const auto& c : cases) {
        conn.execute("DELETE FROM GENERIC.PARAMETERS");
        const auto error = load({c.row});
        ASSERT_TRUE(error);
        EXPECT_EQ(error->number(), InvalidUseOfNullNumber);
    }
}

TEST_F(LoadTest, AnEmptyRecordsetIsTheCallersToReport)
{
    ado::Recordset rs = conn.openRecordset(CompoModule::SelectParametersSql);
    // With no rows at all the loader raises, leaving the report to its caller.
    EXPECT_THROW(root.RecordsetToObject(rs), host::Error);
}

} // namespace
