/*
 * Checks the root of the parameter model, VYXProperties. It covers the defaults, the global time
 * settings with their TimeChanged flag, the DirtyBit that joins the root's own flag with the
 * clusters', and the schema list it holds. It also covers the copy of time settings to another
 * root, the FTP check on a cluster, the list of weekdays and the message handler. Each test builds
 * its own roots and clusters, so no state is shared. The two flags stay apart: time setters mark
 * only TimeChanged, and cluster changes mark only DirtyBit.
 */
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <host/MessageBoxStyle.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace parammodel;

TEST(VYXPropertiesTest, NewRootHasTheDefaults)
{
    VYXProperties props;
    EXPECT_EQ(props.TimeDimensionStarts(), "19950101");
    EXPECT_EQ(props.TimeDimensionEnds(), "20051231");
    EXPECT_EQ(props.FirstDayOfWeek(), QString());
    EXPECT_FALSE(props.DirtyBit());
    EXPECT_FALSE(props.TimeChanged());
    ASSERT_TRUE(props.Clusters());
    EXPECT_EQ(props.Clusters()->Count(), 0);
    // Clusters() gives the same list on every call, so items added through one pointer are seen
    // through the next.
    EXPECT_EQ(props.Clusters(), props.Clusters());
    ASSERT_TRUE(props.schemas());
    EXPECT_EQ(props.schemas()->Count(), 0);
}

TEST(VYXPropertiesTest, TimeSettersSetTimeChangedOnlyOnARealChange)
{
    // Each changed value differs from the current one by little, such as one digit fewer for the
    // end date, because any inequality counts as a change.
    const struct {
        const char* what;
        std::function<void(VYXProperties&, const QString&)> set;
        QString current;
        QString changed;
    } setters[] = {
        {"FirstDayOfWeek", [](VYXProperties& p, const QString& v) { p.setFirstDayOfWeek(v); }, "", "monday"},
        {"TimeDimensionStarts", [](VYXProperties& p, const QString& v) { p.setTimeDimensionStarts(v); },
         "19950101", "19960101"},
        {"TimeDimensionEnds", [](VYXProperties& p, const QString& v) { p.setTimeDimensionEnds(v); },
         "20051231", "2005123"},
    };
    for (const auto& s : setters) {
        VYXProperties props;
        s.set(props, s.current);
        EXPECT_FALSE(props.TimeChanged()) << s.what;
        s.set(props, s.changed);
        EXPECT_TRUE(props.TimeChanged()) << s.what;
        EXPECT_FALSE(props.DirtyBit()) << s.what << ": time settings do not touch DirtyBit";
        s.set(props, s.changed);
        EXPECT_TRUE(props.TimeChanged()) << s.what << ": a setter never clears the flag";
    }

    VYXProperties props;
    props.setFirstDayOfWeek("monday");
    // Resetting the flag here lets the next line test a change of case alone.
    props.setTimeChanged(false);
    props.setFirstDayOfWeek("Monday");
    EXPECT_TRUE(props.TimeChanged()) << "a change of case is a change";
}

TEST(VYXPropertiesTest, DirtyBitIsTheOwnFlagOrAnyClustersAndItsSetterReachesEveryCluster)
{
    VYXProperties props;
    auto a = props.Clusters()->Add("A");
    auto b = props.Clusters()->Add("B");
    // The root reads dirty because the named clusters start dirty, although its own flag was never
    // set.
    EXPECT_TRUE(props.DirtyBit()) << "new named clusters are dirty";
    EXPECT_TRUE(props.Clusters()->DirtyBit());

    // setDirtyBit writes the value into every cluster as well as the root's own flag, so false
    // clears them all and true later marks them all.
    props.setDirtyBit(false);
    EXPECT_FALSE(a->DirtyBit());
    EXPECT_FALSE(b->DirtyBit());
    EXPECT_FALSE(props.Clusters()->DirtyBit());
    EXPECT_FALSE(props.DirtyBit());

    // A change through one cluster's setter makes the cluster list and the root dirty again
    // without touching TimeChanged.
    b->setHostName("host");
    EXPECT_TRUE(props.Clusters()->DirtyBit());
    EXPECT_TRUE(props.DirtyBit());
    EXPECT_FALSE(props.TimeChanged()) << "a cluster's change is no time change";

    props.setDirtyBit(true);
    EXPECT_TRUE(a->DirtyBit());

    VYXProperties empty;
    empty.setDirtyBit(true);
    EXPECT_TRUE(empty.DirtyBit()) << "the own flag alone";
}

TEST(VYXPropertiesTest, SchemaDirtDoesNotFeedTheClusterFlag)
{
    VYXProperties props;
    auto cluster = props.Clusters()->Add("A");
    auto schema = cluster->schemas()->Add("S");
    props.setDirtyBit(false);
    // A schema inside a cluster marks only itself, so checking the root or the cluster alone
    // misses schema edits.
    schema->setReadDir("/elsewhere");
    EXPECT_TRUE(schema->Dirty());
    EXPECT_FALSE(cluster->DirtyBit());
    EXPECT_FALSE(props.DirtyBit());
}

TEST(VYXPropertiesTest, SchemasSetHoldsTheGivenListAndChangesNoFlag)
{
    VYXProperties props;
    auto warehouse = std::make_shared<VYXSchemas>();
    warehouse->Add("WHSCOM12");

    props.setSchemas(warehouse);
    EXPECT_EQ(props.schemas(), warehouse);
    EXPECT_FALSE(props.DirtyBit());
    EXPECT_FALSE(props.TimeChanged());

    // Setting null drops the held list; the next read makes a new empty list and keeps it, so
    // later reads return that same one.
    props.setSchemas(nullptr);
    auto fresh = props.schemas();
    ASSERT_TRUE(fresh) << "a list is made again when read while unset";
    EXPECT_NE(fresh, warehouse);
    EXPECT_EQ(fresh->Count(), 0);
    EXPECT_EQ(props.schemas(), fresh);
}

TEST(VYXPropertiesTest, TimeCopiesWriteTheThreeSettingsThroughTheSetters)
{
    using Copy = void (VYXProperties::*)(const VYXPropertiesPtr&) const;
    // Both copy methods copy the same three time settings and no clusters. Because they write
    // through the target's setters, the first copy sets TimeChanged and a copy of equal values
    // leaves it clear.
    for (Copy copy : {&VYXProperties::CopyTimeProp, &VYXProperties::CopyProp}) {
        VYXProperties source;
        source.setFirstDayOfWeek("Sunday");
        source.setTimeDimensionStarts("20000101");
        source.Clusters()->Add("A");

        auto target = std::make_shared<VYXProperties>();
        (source.*copy)(target);
        EXPECT_EQ(target->FirstDayOfWeek(), "Sunday");
        EXPECT_EQ(target->TimeDimensionStarts(), "20000101");
        EXPECT_EQ(target->TimeDimensionEnds(), "20051231");
        EXPECT_TRUE(target->TimeChanged());
        EXPECT_EQ(target->Clusters()->Count(), 0) << "clusters are not copied";

        target->setTimeChanged(false);
        (source.*copy)(target);
        EXPECT_FALSE(target->TimeChanged()) << "copying equal settings changes nothing";

        // A null target is skipped without raising.
        EXPECT_NO_THROW((source.*copy)(nullptr));
    }
}

TEST(VYXPropertiesTest, CheckFTPParamsGivesAClusterThatUsesFTPADefaultRemoteSystem)
{
    // A cluster passes when RemoteOs is already set, or when UseFTP is exactly NO; otherwise
    // RemoteOs is filled with NT and the check fails. For example, YES with an empty system gives
    // false and NT, while NO gives true and keeps the empty text.
    const struct {
        const char* useFtp;
        const char* remoteOs;
        bool result;
        const char* remoteOsAfter;
    } cases[] = {
        {"false", "", false, "NT"},  // a new cluster: "false" is not exactly "NO"
        {"YES", "", false, "NT"},
        {"no", "", false, "NT"},
        {"NO", "", true, ""},
        {"YES", "UNIX", true, "UNIX"},
        {"NO", "UNIX", true, "UNIX"},
    };
    VYXProperties props;
    for (const auto& c : cases) {
        auto cluster = std::make_shared<VYXCluster>();
        cluster->setUseFTP(c.useFtp);
        cluster->setRemoteOs(c.remoteOs);
        EXPECT_EQ(props.CheckFTPParams(cluster), c.result) << c.useFtp << '/' << c.remoteOs;
        EXPECT_EQ(cluster->RemoteOs(), c.remoteOsAfter) << c.useFtp << '/' << c.remoteOs;
    }
    // A null cluster fails the check.
    EXPECT_FALSE(props.CheckFTPParams(nullptr));
}

TEST(VYXPropertiesTest, FirstDayOfWeekValuesAreTheSevenDaysInANewListOnEveryRead)
{
    VYXProperties props;
    // The keys are the texts 1 to 7 in order with Monday first, and a key outside them gives an
    // empty text.
    const ValueList days = props.FirstDayOfWeekValues();
    EXPECT_EQ(days.keys(), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(days.items(),
              (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
    EXPECT_EQ(days.item("1"), "Monday");
    EXPECT_EQ(days.item("8"), QString());

    // Each call builds a new ValueList, so changing one copy leaves the next read as it was.
    ValueList mine = props.FirstDayOfWeekValues();
    mine.add("1", "Funday");
    EXPECT_EQ(props.FirstDayOfWeekValues(), days) << "a caller's change stays in its copy";
}

TEST(VYXPropertiesTest, ShowMessageAsksTheHandlerAndGivesItsAnswer)
{
    VYXProperties props;
    // Without a handler ShowMessage answers 0.
    EXPECT_EQ(props.ShowMessage("Nobody listens", host::mb::OkOnly, "ParamModel"), 0);

    QString prompt;
    QString title;
    int buttons = -1;
    props.setShowMessageHandler([&](const QString& p, int b, const QString& t) {
        prompt = p;
        buttons = b;
        title = t;
        return host::mb::Ok;
    });
    EXPECT_EQ(props.ShowMessage("Something to say", host::mb::OkOnly | host::mb::Critical, "ParamModel"),
              host::mb::Ok);
    EXPECT_EQ(prompt, "Something to say");
    // OkOnly combined with Critical reaches the handler as 16, the value the loader tests expect.
    EXPECT_EQ(buttons, 16);
    EXPECT_EQ(title, "ParamModel");
}
