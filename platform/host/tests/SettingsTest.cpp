#include "host/UserSettings.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(UserSettingsTest, KeepsValuesPerApplicationSectionAndKey)
{
    host::UserSettings settings("HostTestSettings");
    settings.setValue("VYX", "LastServer", "BB_AUTO_DS_HOST");
    EXPECT_EQ(settings.value("VYX", "LastServer"), "BB_AUTO_DS_HOST");
    EXPECT_EQ(host::UserSettings("HostTestSettings").value("VYX", "LastServer"), "BB_AUTO_DS_HOST");
    EXPECT_EQ(settings.value("VYX", "Missing", "fallback"), "fallback");
    EXPECT_EQ(host::UserSettings("OtherApplication").value("VYX", "LastServer"), "");
    settings.remove("VYX", "LastServer");
    EXPECT_EQ(settings.value("VYX", "LastServer"), "");
    QFile::remove(settings.fileName());
}

TEST(UserSettingsTest, SlashesInNamesMakeNoGroups)
{
    host::UserSettings settings("HostTestEscapes");
    settings.setValue("Env1", "a/b", "one");
    settings.setValue("Env1/a", "b", "two");
    settings.setValue("Env1", "c\\d", "three");
    settings.setValue("Env1", "50%2F", "four");
    EXPECT_EQ(settings.value("Env1", "a/b"), "one");
    EXPECT_EQ(settings.value("Env1/a", "b"), "two");
    EXPECT_EQ(settings.value("Env1", "c\\d"), "three");
    EXPECT_EQ(settings.value("Env1", "50%2F"), "four");
    EXPECT_EQ(settings.value("Env1", "50/"), "");
    settings.setValues("Env2", {{"x/y", "1"}, {"z", "2"}});
    EXPECT_EQ(settings.value("Env2", "x/y"), "1");
    EXPECT_EQ(settings.value("Env2", "z"), "2");
    // Read together, in the order asked, the same escaping, each missing key its own default.
    EXPECT_EQ(settings.values("Env2", {{"z", "d1"}, {"missing", "d2"}, {"x/y", "d3"}, {"x", "d4"}}),
              (QStringList{"2", "d2", "1", "d4"}));
    EXPECT_EQ(settings.values("Env1", {{"a/b", ""}, {"50/", "none"}}), (QStringList{"one", "none"}));
    EXPECT_TRUE(settings.values("Env1", {}).isEmpty());
    QFile::remove(settings.fileName());
}
