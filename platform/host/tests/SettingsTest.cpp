/*
 * Tests UserSettings, which stores values under an application name, a section and a key. A second
 * object of the same application reads them back, and another application does not see them. Two
 * runs of the probe program write and then read values, so each value must survive the file
 * between processes byte for byte. Both the single-value and the batch calls keep slashes and
 * backslashes in names as plain characters.
 */
#include "NameKinds.h"
#include "ProgramRun.h"

#include "host/NativeNames.h"
#include "host/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserSettingsTest, KeepsValuesPerApplicationSectionAndKey)
{
    host::UserSettings settings("HostTestSettings");
    settings.setValue("VYX", "LastServer", "BB_AUTO_DS_HOST");
    EXPECT_EQ(settings.value("VYX", "LastServer"), "BB_AUTO_DS_HOST");
    // A fresh object with the same application name sees the value, so setValue stores it rather
    // than only keeping it in the object.
    EXPECT_EQ(host::UserSettings("HostTestSettings").value("VYX", "LastServer"), "BB_AUTO_DS_HOST");
    EXPECT_EQ(settings.value("VYX", "Missing", "fallback"), "fallback");
    // Another application name reads nothing, and a missing key with no default gives an empty
    // string.
    EXPECT_EQ(host::UserSettings("OtherApplication").value("VYX", "LastServer"), "");
    settings.remove("VYX", "LastServer");
    EXPECT_EQ(settings.value("VYX", "LastServer"), "");
    // Removes the stored file so that no value carries into the next run.
    QFile::remove(settings.fileName());
}

TEST(UserSettingsTest, SlashesInNamesMakeNoGroups)
{
    host::UserSettings settings("HostTestEscapes");
    settings.setValue("Env1", "a/b", "one");
    // Section "Env1/a" with key "b" and section "Env1" with key "a/b" stay two separate values.
    settings.setValue("Env1/a", "b", "two");
    settings.setValue("Env1", "c\\d", "three");
    settings.setValue("Env1", "50%2F", "four");
    EXPECT_EQ(settings.value("Env1", "a/b"), "one");
    EXPECT_EQ(settings.value("Env1/a", "b"), "two");
    EXPECT_EQ(settings.value("Env1", "c\\d"), "three");
    EXPECT_EQ(settings.value("Env1", "50%2F"), "four");
    // A key holding "%2F" is kept as written, so it is not found when "50/" is asked for.
    EXPECT_EQ(settings.value("Env1", "50/"), "");
    settings.setValues("Env2", {{"x/y", "1"}, {"z", "2"}});
    EXPECT_EQ(settings.value("Env2", "x/y"), "1");
    EXPECT_EQ(settings.value("Env2", "z"), "2");
    // Read together, in the order asked, the same escaping, each missing key its own default.
    EXPECT_EQ(settings.values("Env2", {{"z", "d1"}, {"missing", "d2"}, {"x/y", "d3"}, {"x", "d4"}}),
              (QStringList{"2", "d2", "1", "d4"}));
    EXPECT_EQ(settings.values("Env1", {{"a/b", ""}, {"50/", "none"}}), (QStringList{"one", "none"}));
    // When no keys are asked for, no values are returned.
    EXPECT_TRUE(settings.values("Env1", {}).isEmpty());
    QFile::remove(settings.fileName());
}

// What one process writes, the next reads, byte for byte: a value is often a folder's name, and such a
// name need not be UTF-8. A value that settings written before kept as text is read as it was.
TEST(UserSettingsTest, ValuesComeBackAsTheirBytesInTheNextProcess)
{
    QTemporaryDir config;
    QProcessEnvironment environment;
    // Both runs get only this environment, with a temporary config folder, so the file written
    // there is all they share.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QDir(config.path()).mkpath(QStringLiteral("QuorVYX"));
    QFile earlier(QDir(config.path()).filePath(QStringLiteral("QuorVYX/HostTestNames.ini")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // This ini file is in the form that earlier settings wrote, with escaped quotes in the value;
    // the value is expected back with its quotes unescaped.
    earlier.write("[Folders]\nearlier=/data/caf\xC3\xA9 \\\"old\\\"\n");
    earlier.close();

    const QList<host::testsupport::NameKind> kinds = host::testsupport::nameKinds();
    QList<QByteArray> write{"write", "HostTestNames", "Folders"};
    QList<QByteArray> read{"read", "HostTestNames", "Folders"};
    // Each kind of name goes under its own key: key0, key1 and so on. The probe writes the first
    // with setValue and the rest with setValues, and it reads them back the same way with value
    // and values.
    for (qsizetype at = 0; at < kinds.size(); ++at) {
        write << "key" + QByteArray::number(at) << kinds[at].bytes;
        read << "key" + QByteArray::number(at);
    }
    read << "earlier";
    const host::testsupport::ProgramRun written =
        host::testsupport::runWithArgumentBytes(QStringLiteral(SETTINGS_PROBE), write, environment);
    ASSERT_EQ(written.exitStatus, 0) << written.standardError.toStdString();
    const host::testsupport::ProgramRun readBack =
        host::testsupport::runWithArgumentBytes(QStringLiteral(SETTINGS_PROBE), read, environment);
    ASSERT_EQ(readBack.exitStatus, 0) << readBack.standardError.toStdString();

    // The probe ends each value with a zero byte. With three kinds, the three values, the earlier
    // value and an empty trailing piece make five pieces.
    const QList<QByteArray> values = readBack.standardOutputBytes.split('\0');
    ASSERT_EQ(values.size(), kinds.size() + 2);  // and the empty piece after the last zero
    for (qsizetype at = 0; at < kinds.size(); ++at) {
        SCOPED_TRACE(kinds[at].kind);
        EXPECT_EQ(values[at].toHex(' ').toStdString(), kinds[at].bytes.toHex(' ').toStdString());
    }
    EXPECT_EQ(values[kinds.size()], QByteArray("/data/caf\xC3\xA9 \"old\""));
}
