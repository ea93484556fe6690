/*
 * Tests the cluster model. They cover the defaults of a new cluster and the rule that setters
 * raise the dirty flag only on a real change and never lower it. They also cover the mapping
 * between the UseFTP text and its integer form, when setSchemas and CopyCluster keep or share a
 * schema list, what EqualCluster compares, and case-insensitive reads through property(). Two
 * helpers fill the same values: one leaves the flag raised, the other clears it through a
 * VYXProperties root.
 */
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <host/Error.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace parammodel;

namespace {

// Must be given a cluster that has no WHSCOM12 schema yet, because Add returns null for a name
// already taken. Every value differs from the defaults, so each setter here raises the flag.
void fill(VYXCluster& cluster, const QString& name)
{
    cluster.setClusterName(name);
    cluster.setQuorVYXReadDir("/modeler/in");
    cluster.setUseFTP("YES");
    cluster.setRemoteOs("UNIX");
    cluster.setHostName("ftp.example.org");
    cluster.setUserName("loader");
    cluster.setPassWord("secret");
    cluster.setInterVal(15);
    cluster.setTimeOut(120);
    auto schema = cluster.schemas()->Add("WHSCOM12");
    schema->setReadDir("/data/com");
    schema->setSelected(true);
}

// A filled cluster; its setters have set its flag.
VYXClusterPtr makeCluster(const QString& name)
{
    auto cluster = std::make_shared<VYXCluster>();
    fill(*cluster, name);
    return cluster;
}

// The same values with the flag cleared, the way the model clears it: through the root.
VYXClusterPtr cleanCluster(const QString& name)
{
    // The root lives only for this call; the returned shared pointer keeps the cluster alive after
    // the root and its list are gone.
    VYXProperties root;
    auto cluster = root.Clusters()->Add(name);
    fill(*cluster, name);
    // setDirtyBit passes false to every cluster of the root, this one included.
    root.setDirtyBit(false);
    return cluster;
}

// setCurrent writes the value that fill already stored, and setChanged writes a different one.
struct ClusterSetter {
    const char* name;
    std::function<void(VYXCluster&)> setCurrent;
    std::function<void(VYXCluster&)> setChanged;
};

// gtest calls this to print a parameter, so a failure names the setter instead of dumping the
// std::function members.
void PrintTo(const ClusterSetter& setter, std::ostream* os)
{
    *os << setter.name;
}

class ClusterSetterTest : public ::testing::TestWithParam<ClusterSetter> {};

} // namespace

// UseFTP starts as the text false, not NO, and still reads as 0 in its integer form.
TEST(VYXClusterTest, NewClusterHasTheDefaults)
{
    VYXCluster cluster;
    EXPECT_EQ(cluster.ClusterName(), QString());
    EXPECT_EQ(cluster.QuorVYXReadDir(), QString());
    EXPECT_EQ(cluster.UseFTP(), "false");
    EXPECT_EQ(cluster.UseFTPInt(), 0);
    EXPECT_EQ(cluster.RemoteOs(), QString());
    EXPECT_EQ(cluster.HostName(), QString());
    EXPECT_EQ(cluster.UserName(), QString());
    EXPECT_EQ(cluster.PassWord(), QString());
    EXPECT_EQ(cluster.TimeOut(), 300);
    EXPECT_EQ(cluster.InterVal(), 5);
    EXPECT_FALSE(cluster.DirtyBit());
    ASSERT_TRUE(cluster.schemas());
    EXPECT_EQ(cluster.schemas()->Count(), 0);
    EXPECT_EQ(cluster.schemas(), cluster.schemas()) << "the list is made once";
}

// Starts from a clean cluster, so a raised flag can only come from the setter under test.
TEST_P(ClusterSetterTest, SetsDirtyBitOnlyOnARealChange)
{
    auto cluster = cleanCluster("C1");
    ASSERT_FALSE(cluster->DirtyBit());

    GetParam().setCurrent(*cluster);
    EXPECT_FALSE(cluster->DirtyBit()) << "the same value again is no change";

    GetParam().setChanged(*cluster);
    EXPECT_TRUE(cluster->DirtyBit());

    GetParam().setCurrent(*cluster);
    EXPECT_TRUE(cluster->DirtyBit()) << "a setter never clears the flag";
}

// Text changes are case-only where that is possible: case matters.
INSTANTIATE_TEST_SUITE_P(
    EverySetter, ClusterSetterTest,
    ::testing::Values(
        ClusterSetter{"ClusterName", [](VYXCluster& c) { c.setClusterName("C1"); },
                      [](VYXCluster& c) { c.setClusterName("c1"); }},
        ClusterSetter{"QuorVYXReadDir", [](VYXCluster& c) { c.setQuorVYXReadDir("/modeler/in"); },
                      [](VYXCluster& c) { c.setQuorVYXReadDir("/Modeler/in"); }},
        ClusterSetter{"UseFTP", [](VYXCluster& c) { c.setUseFTP("YES"); },
                      [](VYXCluster& c) { c.setUseFTP("yes"); }},
        ClusterSetter{"RemoteOs", [](VYXCluster& c) { c.setRemoteOs("UNIX"); },
                      [](VYXCluster& c) { c.setRemoteOs("NT"); }},
        ClusterSetter{"HostName", [](VYXCluster& c) { c.setHostName("ftp.example.org"); },
                      [](VYXCluster& c) { c.setHostName("FTP.example.org"); }},
        ClusterSetter{"UserName", [](VYXCluster& c) { c.setUserName("loader"); },
                      [](VYXCluster& c) { c.setUserName("Loader"); }},
        ClusterSetter{"PassWord", [](VYXCluster& c) { c.setPassWord("secret"); },
                      [](VYXCluster& c) { c.setPassWord("Secret"); }},
        ClusterSetter{"InterVal", [](VYXCluster& c) { c.setInterVal(15); },
                      [](VYXCluster& c) { c.setInterVal(16); }},
        ClusterSetter{"TimeOut", [](VYXCluster& c) { c.setTimeOut(120); },
                      [](VYXCluster& c) { c.setTimeOut(-120); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case uses a fresh cluster, so a false flag shows that setUseFTPInt never raises it, even
// when the stored text changes from false to YES.
TEST(VYXClusterTest, UseFTPIntWritesYesForOneAndNoOtherwiseWithoutTouchingTheFlag)
{
    const struct {
        std::int16_t value;
        const char* stored;
    } cases[] = {{1, "YES"}, {2, "NO"}, {0, "NO"}, {-1, "NO"}};
    for (const auto& c : cases) {
        VYXCluster cluster;
        cluster.setUseFTPInt(c.value);
        EXPECT_EQ(cluster.UseFTP(), c.stored) << "value " << c.value;
        EXPECT_FALSE(cluster.DirtyBit()) << "value " << c.value;
    }
}

// A trailing space or the digit 1 reads as 0: only the word yes, in any case, counts.
TEST(VYXClusterTest, UseFTPIntReadsYesInAnyCaseAsTheScriptDoes)
{
    const struct {
        const char* stored;
        std::int16_t read;
    } cases[] = {{"YES", 1}, {"yes", 1}, {"Yes", 1}, {"NO", 0}, {"no", 0},
                 {"false", 0}, {"", 0}, {"YES ", 0}, {"1", 0}};
    for (const auto& c : cases) {
        VYXCluster cluster;
        cluster.setUseFTP(c.stored);
        EXPECT_EQ(cluster.UseFTPInt(), c.read) << "UseFTP \"" << c.stored << '"';
    }
}

// Writing to a returned list, both replacing a key and adding one, leaves later reads unchanged
// with two entries.
TEST(VYXClusterTest, ValueListsAreNewOnEveryRead)
{
    VYXCluster cluster;
    EXPECT_EQ(cluster.UseFTPValues().keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(cluster.UseFTPValues().items(), (QStringList{"YES", "NO"}));
    EXPECT_EQ(cluster.RemoteOSValues().keys(), (QStringList{"1", "2"}));
    EXPECT_EQ(cluster.RemoteOSValues().items(), (QStringList{"NT", "UNIX"}));
    EXPECT_EQ(cluster.RemoteOSValues().item("1"), "NT");

    ValueList mine = cluster.RemoteOSValues();
    mine.add("1", "VMS");
    mine.add("3", "OS/2");
    EXPECT_EQ(cluster.RemoteOSValues().item("1"), "NT") << "a caller's change stays in its copy";
    EXPECT_EQ(cluster.RemoteOSValues().count(), 2);
}

// CopySchemas fills the empty equalCopy with WHSCOM12 through GetOrAdd, so the two lists hold
// equal but distinct objects.
TEST(VYXClusterTest, SchemasSetWithAnEqualListKeepsTheOwnListAndTheFlag)
{
    auto cluster = cleanCluster("C1");
    auto own = cluster->schemas();
    auto equalCopy = std::make_shared<VYXSchemas>();
    own->CopySchemas(equalCopy);

    cluster->setSchemas(equalCopy);

    EXPECT_EQ(cluster->schemas(), own);
    EXPECT_FALSE(cluster->DirtyBit());
}

// A list holding only DWSALES differs from the WHSCOM12 list, so setSchemas takes this very
// object.
TEST(VYXClusterTest, SchemasSetWithADifferentListSharesThatListObject)
{
    auto cluster = cleanCluster("C1");
    auto other = std::make_shared<VYXSchemas>();
    other->Add("DWSALES");

    cluster->setSchemas(other);

    EXPECT_EQ(cluster->schemas(), other) << "the very object, not a copy";
    EXPECT_TRUE(cluster->DirtyBit());
    other->Add("DWORDERS");
    EXPECT_EQ(cluster->schemas()->Count(), 2) << "both holders see one list";
}

// A null list never equals the own one, so the flag rises even though the replacement list is
// empty.
TEST(VYXClusterTest, SchemasSetWithNoObjectEmptiesTheListAndSetsTheFlag)
{
    auto cluster = cleanCluster("C1");
    auto before = cluster->schemas();

    cluster->setSchemas(nullptr);

    EXPECT_TRUE(cluster->DirtyBit());
    auto after = cluster->schemas();
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Count(), 0);
}

// The target's fresh empty list differs from the source's, so the target takes over the source's
// list object.
TEST(VYXClusterTest, CopyClusterWritesEveryValueAndSharesTheSchemaList)
{
    auto source = makeCluster("SRC");
    auto target = std::make_shared<VYXCluster>();

    source->CopyCluster(target);

    EXPECT_EQ(target->ClusterName(), "SRC");
    EXPECT_EQ(target->QuorVYXReadDir(), "/modeler/in");
    EXPECT_EQ(target->UseFTP(), "YES");
    EXPECT_EQ(target->RemoteOs(), "UNIX");
    EXPECT_EQ(target->HostName(), "ftp.example.org");
    EXPECT_EQ(target->UserName(), "loader");
    EXPECT_EQ(target->PassWord(), "secret");
    EXPECT_EQ(target->InterVal(), 15);
    EXPECT_EQ(target->TimeOut(), 120);
    EXPECT_EQ(target->schemas(), source->schemas());
    EXPECT_TRUE(source->EqualCluster(target));

    // A null target is simply ignored.
    EXPECT_NO_THROW(source->CopyCluster(nullptr));
}

// The target's flag is the source's, set after the name and the modeler directory, and then set
// again by any later value that changes. Every target starts with its flag set.
TEST(VYXClusterTest, CopyClusterLeavesTheFlagOfTheSourceOrOfLaterChanges)
{
    const struct {
        const char* what;
        bool sourceDirty;
        std::function<void(VYXCluster&)> changeTarget;
        bool expected;
    } cases[] = {
        {"identical, clean source", false, [](VYXCluster&) {}, false},
        {"identical, dirty source", true, [](VYXCluster&) {}, true},
        {"name and modeler directory differ", false,
         [](VYXCluster& c) {
             // Both setters run before CopyCluster copies the flag, so these differences leave no
             // trace on it.
             c.setClusterName("OLD");
             c.setQuorVYXReadDir("/elsewhere");
         },
         false},
        {"host differs", false, [](VYXCluster& c) { c.setHostName("old.example.org"); }, true},
        {"interval differs", false, [](VYXCluster& c) { c.setInterVal(1); }, true},
        {"schema list differs", false, [](VYXCluster& c) { c.schemas()->Add("EXTRA"); }, true},
    };
    // Each target starts dirty, so a clean result shows that no later setter raised the flag
    // copied from a clean source.
    for (const auto& c : cases) {
        auto source = c.sourceDirty ? makeCluster("SRC") : cleanCluster("SRC");
        auto target = makeCluster("SRC");
        c.changeTarget(*target);
        ASSERT_TRUE(target->DirtyBit());

        source->CopyCluster(target);

        EXPECT_EQ(target->DirtyBit(), c.expected) << c.what;
        EXPECT_TRUE(source->EqualCluster(target)) << c.what;
    }
}

// The target gets an equal copy of the source's schemas beforehand, so setSchemas keeps the
// target's own list.
TEST(VYXClusterTest, CopyClusterKeepsTheTargetsOwnListWhenItIsEqual)
{
    auto source = makeCluster("SRC");
    auto target = std::make_shared<VYXCluster>();
    source->schemas()->CopySchemas(target->schemas());
    auto targetList = target->schemas();

    source->CopyCluster(target);

    EXPECT_EQ(target->schemas(), targetList);
    EXPECT_NE(target->schemas(), source->schemas());
}

// base carries a raised flag and same a cleared one, so equality in both directions shows that the
// flag is not compared.
TEST(VYXClusterTest, EqualClusterComparesEveryStoredValueButNotTheFlag)
{
    auto base = makeCluster("C1");
    auto same = cleanCluster("C1");
    ASSERT_NE(base->DirtyBit(), same->DirtyBit());
    EXPECT_TRUE(base->EqualCluster(same));
    EXPECT_TRUE(same->EqualCluster(base));

    // Each change alters one stored value, or the schema list, of a fresh copy. Lower-case yes
    // counts as a change because EqualCluster compares text exactly.
    const std::function<void(VYXCluster&)> changes[] = {
        [](VYXCluster& c) { c.setClusterName("C2"); },
        [](VYXCluster& c) { c.setQuorVYXReadDir("/other"); },
        [](VYXCluster& c) { c.setUseFTP("yes"); },
        [](VYXCluster& c) { c.setRemoteOs("NT"); },
        [](VYXCluster& c) { c.setHostName("other"); },
        [](VYXCluster& c) { c.setUserName("other"); },
        [](VYXCluster& c) { c.setPassWord("other"); },
        [](VYXCluster& c) { c.setTimeOut(121); },
        [](VYXCluster& c) { c.setInterVal(16); },
        [](VYXCluster& c) { c.schemas()->Item(1)->setSelected(false); },
        [](VYXCluster& c) { c.schemas()->Add("DWSALES"); },
    };
    int index = 0;
    // Checked in both directions, because the schema comparison walks the argument's list.
    for (const auto& change : changes) {
        auto other = makeCluster("C1");
        change(*other);
        EXPECT_FALSE(base->EqualCluster(other)) << "change " << index;
        EXPECT_FALSE(other->EqualCluster(base)) << "change " << index;
        ++index;
    }
}

// Unlike the other null cases in this model, EqualCluster raises host::Error; the test checks its
// number and not its text.
TEST(VYXClusterTest, EqualClusterWithNoObjectRaises)
{
    VYXCluster cluster;
    try {
        cluster.EqualCluster(nullptr);
        FAIL() << "no error raised";
    } catch (const host::Error& error) {
        EXPECT_EQ(error.number(), NoObjectNumber);
    }
}

// The names vary in case to show that matching ignores case.
TEST(VYXClusterTest, PropertiesReadByNameWithoutRegardToCase)
{
    auto cluster = makeCluster("C1");
    // Lower-case yes is stored as given, and UseFTPInt still reads it as 1.
    cluster->setUseFTP("yes");
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"Password", QString("secret")},
        {"PassWord", QString("secret")},
        {"CLUSTERNAME", QString("C1")},
        {"quorvyxreaddir", QString("/modeler/in")},
        {"HostName", QString("ftp.example.org")},
        {"RemoteOS", QString("UNIX")},
        {"UseFTP", QString("yes")},
        {"username", QString("loader")},
        {"UseFTPInt", 1},
        {"InterVal", 15},
        {"Timeout", 120},
        {"DirtyBit", true},
    };
    for (const auto& c : cases) {
        const QVariant value = cluster->property(c.name);
        ASSERT_TRUE(value.isValid()) << c.name;
        // Compared as text, so an int16_t QVariant can match an int literal, and a bool compares
        // as true.
        EXPECT_EQ(value.toString(), c.value.toString()) << c.name;
    }
    // A name with a space inside matches nothing, since names are compared whole.
    EXPECT_FALSE(cluster->property("NoSuchMember").isValid());
    EXPECT_FALSE(cluster->property("").isValid());
    EXPECT_FALSE(cluster->property("Pass Word").isValid());
}
