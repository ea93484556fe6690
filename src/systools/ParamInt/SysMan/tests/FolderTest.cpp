/*
 * Tests how SysMan finds the utilities and modeler folders, reads registry strings and turns
 * nonzero system codes into numbered errors. Each test installs a TemporaryRegistry whose bytes
 * are the registry file SysMan reads for as long as the object lives, and the folder results are
 * compared with fixed defaults or with the paths the file holds.
 */
#include "SysManModule.h"

#include "NameKinds.h"
#include "TemporaryRegistry.h"
#include "host/Error.h"
#include "host/NativeNames.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using host::testsupport::TemporaryRegistry;

namespace {

// A registry file whose utilities path is stored as a hex(2) value instead of a quoted string; the
// "expandable text is missing" case expects both folders to fall back to their defaults with it.
const QByteArray expandable = "Windows Registry Editor Version 5.00\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quor\\QuorVYX\\Version Info]\r\n"
                              "\"Current Version\"=\"1.2\"\r\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quor\\QuorVYX\\1.2\\Install Info]\r\n"
                              "\"VYX_utils_path\"=hex(2):2f,00,6f,00,70,00,74,00,00,00\r\n";

// Each case pairs a registry file with the two folders expected from it, and every case is run in
// turn under its own trace.
TEST(FolderTest, UtilitiesAndModelerFolders)
{
    const QString sep = QDir::separator();
    // Without a usable registry entry, the utilities folder is the executable's folder followed by
    // a separator.
    const QString utilitiesDefault = QCoreApplication::applicationDirPath() + sep;
    // Without a usable registry entry, the modeler folder is a fixed path below the home folder,
    // also followed by a separator.
    const QString modelerDefault = QDir::home().filePath("Data/quorvyx/modeler") + sep;
    struct Case {
        const char* what;
        // An empty byte array stands for no registry file at all, as in the first case.
        QByteArray registry;
        QString utilities;
        QString modeler;
    } cases[] = {
        {"no registry file", QByteArray(), utilitiesDefault, modelerDefault},
        {"no install info", TemporaryRegistry::installation("1.2"), utilitiesDefault, modelerDefault},
        {"no version", TemporaryRegistry::installation("", "/opt/u", "/opt/m"), utilitiesDefault, modelerDefault},
        {"drive letter", TemporaryRegistry::installation("1.2", "D", "E"), "D:" + sep, "E:" + sep},
        {"separator added", TemporaryRegistry::installation("1.2", "/opt/quorvyx/utils", "/data/m"),
         "/opt/quorvyx/utils/", "/data/m/"},
        {"separator kept", TemporaryRegistry::installation("1.2", "/opt/quorvyx/utils/", "/"),
         "/opt/quorvyx/utils/", "/"},
        {"two letters are no drive", TemporaryRegistry::installation("1.2", "ab"), "ab/", modelerDefault},
        {"expandable text is missing", expandable, utilitiesDefault, modelerDefault},
        {"malformed file", "garbage\r\n", utilitiesDefault, modelerDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scoped to one iteration, so every case reads only its own file.
        TemporaryRegistry registry(c.registry);
        // Starts with text of its own, so the expectation below shows the call overwrites it even
        // when it falls back to the default.
        QString utilities = "untouched";
        QString modeler;
        // Both calls report success in every case, the malformed file included; only the folder
        // text differs.
        EXPECT_TRUE(SysMan::GetUtilitiesFolder(utilities));
        EXPECT_TRUE(SysMan::GetModelerFolder(modeler));
        EXPECT_EQ(utilities, c.utilities);
        EXPECT_EQ(modeler, c.modeler);
    }
}

// The default modeler folder lies below a home folder of any name, kept by its bytes.
TEST(FolderTest, TheModelerFolderLiesBelowAHomeOfAnyName)
{
    // HOME is saved and restored at the end. The checks below use EXPECT, which does not return
    // early, so the restore is reached even when one fails.
    const QByteArray savedHome = qgetenv("HOME");
    // With no registry file, the default path below HOME is the one being built.
    TemporaryRegistry registry{QByteArray()};
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        qputenv("HOME", "/home/" + bytes);
        QString modeler;
        EXPECT_TRUE(SysMan::GetModelerFolder(modeler));
        // The folder is turned back into native bytes, so a home name that is not valid text is
        // compared byte for byte, as it was set.
        EXPECT_EQ(host::encodeNativeName(modeler), "/home/" + bytes + "/Data/quorvyx/modeler/");
    }
    qputenv("HOME", savedHome);
}

TEST(FolderTest, RegistryReadsNeverFailVisibly)
{
    TemporaryRegistry registry(TemporaryRegistry::installation("1.2", "/opt/u"));
    EXPECT_EQ(SysMan::CurrentVersion(), "1.2");
    // The value name is given in mixed case, and the read is still expected to find the installed
    // path.
    EXPECT_EQ(SysMan::ReadRegistryString("SOFTWARE\\Quor\\QuorVYX\\1.2\\Install Info", "vyx_UTILS_path"), "/opt/u");
    // A missing key and a missing value both read as an empty string, not as an error.
    EXPECT_EQ(SysMan::ReadRegistryString("SOFTWARE\\Quor\\Missing", "x"), "");
    EXPECT_EQ(SysMan::ReadRegistryString("SOFTWARE\\Quor\\QuorVYX\\Version Info", "Missing"), "");
}

TEST(FolderTest, FailedSystemCallsRaiseNumberedErrors)
{
    // Zero counts as success and raises nothing.
    EXPECT_NO_THROW(SysMan::CheckSystemCall(0));
    try {
        SysMan::CheckSystemCall(2);
        FAIL() << "no error raised";
    } catch (const host::Error& error) {
        // The error number is a fixed base plus the system code: here base + 2.
        EXPECT_EQ(error.number(), 0x80047148u + 2u);
        EXPECT_EQ(error.source(), "ParamDesk.Windows");
        // The description is the system's own text for code 2.
        EXPECT_EQ(error.description(), "The system cannot find the file specified.");
    }
    try {
        SysMan::RaiseSystemError(4242);
        FAIL() << "no error raised";
    } catch (const host::Error& error) {
        EXPECT_EQ(error.number(), 0x80047148u + 4242u);
        // A code with no system text still raises, with an empty description.
        EXPECT_EQ(error.description(), "");
    }
}

} // namespace
