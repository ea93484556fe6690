// Start-up checks, the work folder, the difference runs and the report header.
#include "FileFunctions.h"
#include "Resources.h"
#include "SchemaCompareSpecific.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"

#include "host/Error.h"
#include "host/NativeNames.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using enginetest::fileBytes;
using enginetest::putFile;
using enginetest::ScopedVariable;
using enginetest::TempArea;
using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;

// A folder holding a "diff" that is GNU diff.
QString toolsFolder(const TempArea& area, const QString& name)
{
    // The link is made inside the folder that area.folder returns. A DiffFolder pointed here then
    // resolves folder + "/diff" to the system's GNU diff.
    const QString folder = area.folder(name);
    QFile::link(QStringLiteral("/usr/bin/diff"), folder + QStringLiteral("/diff"));
    return folder;
}

// Sets the process's current folder for the object's lifetime and restores the previous one on
// destruction. This lets FindDiff's look in the current folder be tested without the change
// reaching later tests.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

TEST(WorkFolder, LiesBelowTmpOrElseTempWithItsFixedParts)
{
    TempArea area;
    {
        // With TMP holding no value, the lookup falls through to TEMP, so TEMP=/var/x gives the
        // work folder /var/x/SchemaCompare.
        ScopedVariable tmp("TMP", QByteArray());
        ScopedVariable temp("TEMP", QByteArray("/var/x"));
        EXPECT_EQ(WorkFolder(), QStringLiteral("/var/x/SchemaCompare"));
    }
    // Once the scoped variables are restored, the work folder lies below the area's path again.
    const QString work = area.path() + QStringLiteral("/SchemaCompare");
    EXPECT_EQ(WorkFolder(), work);
    EXPECT_EQ(PreparedFolder(), work + QStringLiteral("/Prepared"));
    // Reports and task files sit in the work folder itself; only prepared files and schema exports
    // get subfolders.
    EXPECT_EQ(ReportFolder(), work);
    EXPECT_EQ(TaskFolder(), work);
    EXPECT_EQ(SchemasFolder(), work + QStringLiteral("/Schemas"));
    // Given a schema name, SchemasFolder appends it as one more path part.
    EXPECT_EQ(SchemasFolder(QStringLiteral("WHSCOM12")), work + QStringLiteral("/Schemas/WHSCOM12"));
}

TEST(WorkFolder, IsResetRemovedAndItsSubFoldersRecreatedPerComparison)
{
    TempArea area;
    putFile(WorkFolder() + QStringLiteral("/old.txt"), "old");
    // ResetWorkFolder removes the folder's old contents, such as old.txt, but leaves the folder
    // itself in place.
    ResetWorkFolder();
    EXPECT_TRUE(FolderExists(WorkFolder()));
    EXPECT_FALSE(FileExists(WorkFolder() + QStringLiteral("/old.txt")));

    putFile(SchemasFolder(QStringLiteral("S")) + QStringLiteral("/MASTER.sql"), "x");
    putFile(PreparedFolder() + QStringLiteral("/Original/f"), "x");
    // ResetSchemaFolders empties Schemas and Prepared together and leaves both present;
    // RemoveSchemaFolders then deletes both.
    ResetSchemaFolders();
    EXPECT_TRUE(QDir(SchemasFolder()).isEmpty());
    EXPECT_TRUE(QDir(PreparedFolder()).isEmpty());
    RemoveSchemaFolders();
    EXPECT_FALSE(FolderExists(SchemasFolder()));
    EXPECT_FALSE(FolderExists(PreparedFolder()));

    putFile(PreparedFolder() + QStringLiteral("/Script1"), "x");
    // The prepared folder can also be reset and removed on its own. RemoveWorkFolder at the end
    // takes everything below the work folder.
    ResetPreparedFolder();
    EXPECT_TRUE(QDir(PreparedFolder()).isEmpty());
    RemovePreparedFolder();
    EXPECT_FALSE(FolderExists(PreparedFolder()));
    RemoveWorkFolder();
    EXPECT_FALSE(FolderExists(WorkFolder()));
}

TEST(StartupChecks, ADiffInTheCurrentFolderWinsOverTheRegistrysToolsFolder)
{
    TempArea area;
    const QString registered = toolsFolder(area, QStringLiteral("utils"));
    // The registry is set up as an installation whose tools folder holds diff, and
    // UtilsFolderFromRegistry reads that folder back.
    TemporaryRegistry registry(TemporaryRegistry::installation(QStringLiteral("1.2"), registered));
    EXPECT_EQ(UtilsFolderFromRegistry(), registered);
    {
        // From a current folder without diff, FindDiff falls back to the registry's tools folder.
        CurrentFolder current(area.folder(QStringLiteral("elsewhere")));
        EXPECT_TRUE(FindDiff());
        EXPECT_EQ(DiffFolder(), registered);
    }
    // Once the current folder holds its own diff, CheckEnvironment picks it over the registered
    // one, so the current folder is searched first.
    const QString here = toolsFolder(area, QStringLiteral("here"));
    CurrentFolder current(here);
    EXPECT_TRUE(CheckEnvironment());
    EXPECT_EQ(DiffFolder(), QDir::currentPath());
}

TEST(StartupChecks, AMissingDiffOrTemporaryFolderEndsTheProgramWithItsMessage)
{
    TempArea area;
    CurrentFolder current(area.folder(QStringLiteral("nothing here")));
    {
        TemporaryRegistry none;
        EXPECT_EQ(UtilsFolderFromRegistry(), QString());
        // The expected box text is the one CheckEnvironment shows when neither the current folder
        // nor the empty registry yields diff; the check then returns false.
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Can't find \"diff.exe\""));
        EXPECT_FALSE(CheckEnvironment());
    }
    // The operation state is put back to idle before the second check, whose message box the test
    // expects to see.
    setOperationState(StateIdle);
    // TMP names a path that was never created, so CheckTempFolder shows NoDirectoryText for that
    // path and returns false.
    ScopedVariable tmp("TMP", area.file(QStringLiteral("gone")).toLocal8Bit());
    ScriptedMessageBoxes boxes;
    boxes.expect(NoDirectoryText(area.file(QStringLiteral("gone"))));
    EXPECT_FALSE(CheckTempFolder());
}

class DiffRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Order matters here. ResetWorkFolder runs before CreatePreparedFolder so that the new
        // prepared folder is not wiped straight away.
        setDiffFolder(toolsFolder(area, QStringLiteral("tools")));
        ResetWorkFolder();
        CreatePreparedFolder();
    }
    TempArea area;
};

TEST_F(DiffRuns, CommandLinesCarryTheOptionsAndTheFilesInOrder)
{
    const DiffCommand files = FileDiffCommand(QStringLiteral("/p/Script1"), QStringLiteral("/p/Script2"),
                                              QStringLiteral("/w/Script1.Script2.txt"));
    EXPECT_EQ(files.program, DiffFolder() + QStringLiteral("/diff"));
    // GNU diff options: single-file runs put -b -B -w -a before the two files, and -a treats both
    // as text. Folder runs use -B -b -w -r, where -r recurses. The files keep the order given, so
    // the first one is the left side.
    EXPECT_EQ(files.arguments, (QStringList{"-b", "-B", "-w", "-a", "/p/Script1", "/p/Script2"}));
    // The report path is kept beside the arguments, not among them; the run writes diff's output
    // to that file.
    EXPECT_EQ(files.reportFile, QStringLiteral("/w/Script1.Script2.txt"));
    const DiffCommand folders =
        OverallDiffCommand(QStringLiteral("./host"), QStringLiteral("./Original"), QStringLiteral("/w/r.txt"));
    EXPECT_EQ(folders.arguments, (QStringList{"-B", "-b", "-w", "-r", "./host", "./Original"}));
}

TEST_F(DiffRuns, TwoFilesThatDifferOnlyInWhiteSpaceGiveAnEmptyReport)
{
    const QString one = PreparedFolder() + QStringLiteral("/Script1");
    const QString two = PreparedFolder() + QStringLiteral("/Script2");
    const QString report = ReportFolder() + QStringLiteral("/Script1.Script2.txt");
    // Doubled spaces, CR LF endings and the blank line all fall under the ignore options, so diff
    // finds nothing and the report stays empty.
    putFile(one, "a  b\r\n\r\nc\r\n");
    putFile(two, "a b\nc\n");
    RunFileDiff(one, two, report);
    EXPECT_TRUE(IsEmptyFile(report));
    // Changing c to d leaves one real difference, reported as "> d" for the second file's line.
    putFile(two, "a b\nd\n");
    RunFileDiff(one, two, report);
    EXPECT_TRUE(fileBytes(report).contains("> d")) << fileBytes(report).toStdString();
    // A missing input file makes the run throw host::Error.
    EXPECT_THROW(RunFileDiff(one, PreparedFolder() + QStringLiteral("/missing"), report), host::Error);
}

TEST_F(DiffRuns, FoldersAreComparedByTheirShortNamesBelowThePreparedFolder)
{
    const QString side = PreparedFolder() + QStringLiteral("/host");
    const QString originals = PreparedFolder() + QStringLiteral("/Original");
    putFile(side + QStringLiteral("/Schema.S/TABLE.T"), "CREATE TABLE \"S\".\"T\" (\r\n  \"A\" INTEGER\r\n)\r\n");
    putFile(originals + QStringLiteral("/Schema.S/TABLE.T"), "CREATE TABLE \"S\".\"T\" (\r\n  \"B\" INTEGER\r\n)\r\n");
    putFile(originals + QStringLiteral("/Schema.S/VIEW.V"), "CREATE VIEW\r\n");
    const QString report = ReportFolder() + QStringLiteral("/OverallDiffReport.txt");
    // The report names the sides ./host and ./Original, so the run works from inside the prepared
    // folder. The check after it shows the caller's current folder is restored.
    const QString before = QDir::currentPath();
    RunOverallDiff(side, originals, report);
    EXPECT_EQ(QDir::currentPath(), before);
    const QByteArray text = fileBytes(report);
    // Differing files are announced by the diff command line with relative paths, and a file on
    // one side only gets an "Only in" line.
    EXPECT_TRUE(text.contains("diff -B -b -w -r ./host/Schema.S/TABLE.T ./Original/Schema.S/TABLE.T")) << text.toStdString();
    EXPECT_TRUE(text.contains("Only in ./Original/Schema.S: VIEW.V")) << text.toStdString();
    // A missing side folder makes the run throw host::Error.
    EXPECT_THROW(RunOverallDiff(PreparedFolder() + QStringLiteral("/none"), originals, report), host::Error);
}

// Two exports that differ in one byte only, a byte the code page leaves unused among them, split into
// object files that keep that byte, so the comparison finds the difference.
TEST_F(DiffRuns, ExportsThatDifferInOneByteSplitIntoFilesThatKeepItAndCompareUnequal)
{
    // Each byte in unused is paired with the byte at the same position in others, so the two
    // exports differ in exactly that one byte on every round.
    const QByteArray unused[] = {"\x81", "\x8D", "\x8F", "\x90", "\x9D"};
    const QByteArray others[] = {"\x8D", "\x8F", "\x90", "\x9D", "?"};
    for (std::size_t i = 0; i < std::size(unused); ++i) {
        SCOPED_TRACE(unused[i].toHex().toStdString());
        // Writes an export folder S holding one table and one script, both containing the given
        // byte, and returns the folder for SplitExportFolder.
        const auto exportWith = [this](const QString& name, const QByteArray& byte) {
            const QString folder = area.folder(name + QStringLiteral("/S"));
            putFile(folder + QStringLiteral("/tables.sql"),
                    "CREATE TABLE \"S\".\"T\" (\r\n  \"A" + byte + "\" INTEGER\r\n)\r\n/\r\n");
            putFile(folder + QStringLiteral("/scripts.sql"),
                    "CREATE OR REPLACE SCRIPT \"S\".\"X\"\r\nAS\r\nsql.output(\"" + byte + "\");\r\n/\r\n");
            return folder;
        };
        // Each round starts from an emptied work folder so that files split for the previous byte
        // cannot mix with the new ones.
        ResetWorkFolder();
        CreatePreparedFolder();
        const QString side = PreparedFolder() + QStringLiteral("/host");
        const QString originals = PreparedFolder() + QStringLiteral("/Original");
        SplitExportFolder(exportWith(QStringLiteral("one"), unused[i]), side + QStringLiteral("/Schema.S"));
        SplitExportFolder(exportWith(QStringLiteral("two"), others[i]), originals + QStringLiteral("/Schema.S"));
        // The split keeps the table's CREATE statement but drops its closing / line. For a script
        // it keeps only the body after AS, in a file named SCRIPT.X.
        EXPECT_EQ(fileBytes(side + QStringLiteral("/Schema.S/TABLE.T")),
                  "CREATE TABLE \"S\".\"T\" (\r\n  \"A" + unused[i] + "\" INTEGER\r\n)\r\n");
        EXPECT_EQ(fileBytes(side + QStringLiteral("/Schema.S/SCRIPT.X")), "sql.output(\"" + unused[i] + "\");\r\n");
        const QString report = ReportFolder() + QStringLiteral("/OverallDiffReport.txt");
        RunOverallDiff(side, originals, report);
        const QByteArray text = fileBytes(report);
        // The script line appears on the left with the first byte and the column line on the right
        // with the other, both bytes unchanged.
        EXPECT_TRUE(text.contains("< sql.output(\"" + unused[i] + "\");")) << text.toStdString();
        EXPECT_TRUE(text.contains(">   \"A" + others[i] + "\" INTEGER")) << text.toStdString();
    }
}

TEST_F(DiffRuns, TheHeaderGoesBeforeTheReportsLinesWhichAllEndWithALineBreak)
{
    const QString report = ReportFolder() + QStringLiteral("/OverallDiffReport.txt");
    putFile(report, "");
    // Each header gets CR LF appended, even one that already ends in it. "Comparing schema S\r\n"
    // before "No differences found.\r\n" therefore leaves a blank line between them.
    PrependHeader(report, QStringLiteral("No differences found."));
    PrependHeader(report, QStringLiteral("Comparing schema S\r\n"));
    EXPECT_EQ(fileBytes(report), QByteArray("Comparing schema S\r\n\r\nNo differences found.\r\n"));

    putFile(report, "< a\n> b");
    PrependHeader(report, QStringLiteral("H\u00e9"));
    // Bare LF endings, and a last line with no ending at all, are all rewritten to CR LF. The é
    // comes out as the single byte 0xE9, not as two UTF-8 bytes.
    EXPECT_EQ(fileBytes(report), QByteArray("H\xe9\r\n< a\r\n> b\r\n"));
    // No tmp.txt is left behind in the area after the rewrite.
    EXPECT_FALSE(FileExists(area.file(QStringLiteral("tmp.txt"))));
    // A missing report makes PrependHeader throw host::Error; it does not create the file.
    EXPECT_THROW(PrependHeader(area.file(QStringLiteral("missing.txt")), QStringLiteral("H")), host::Error);
}

// A report in a folder of any name, under a name of any bytes, gets its header in place.
TEST(ReportHeader, IsPutBeforeAReportOfAnyName)
{
    TempArea area;
    host::testsupport::BytesFolder files;
    // Each kind of name's bytes serve as both the folder and the file name. The path reaches
    // PrependHeader as a QString through decodeNativeName.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        files.makeFolder(bytes);
        const QByteArray report = bytes + "/" + bytes;
        files.write(report, "< a\n> b");
        PrependHeader(host::decodeNativeName(files.path(report)), QStringLiteral("H"));
        EXPECT_EQ(files.read(report), QByteArray("H\r\n< a\r\n> b\r\n"));
        // The folder still holds only the report under its own bytes, so the rewrite made no
        // second file under another encoding of the name.
        EXPECT_EQ(host::testsupport::namesIn(files.path(bytes)), QList<QByteArray>{bytes});
    }
}

// TMP, or TEMP where TMP is not set, naming a folder of any bytes: the start-up check finds it, the
// work folder and its files are made, compared in and removed below it, and nothing is made beside
// it under a name Qt would have made of it.
TEST(WorkFolder, LiesBelowATemporaryFolderOfAnyName)
{
    TempArea area;
    setDiffFolder(toolsFolder(area, QStringLiteral("tools")));
    // Each kind of name is tried twice: once with TMP naming the folder, and once with TMP unset
    // and TEMP naming it.
    for (const char* variable : {"TMP", "TEMP"}) {
        for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
            SCOPED_TRACE(std::string(variable) + ", " + kind);
            host::testsupport::BytesFolder files;
            const QByteArray temporary = files.makeFolder(bytes);
            // variable is compared as a std::string, so the check goes by content, not by pointer.
            ScopedVariable tmp("TMP", variable == std::string("TMP") ? std::optional(temporary) : std::nullopt);
            ScopedVariable temp("TEMP", temporary);
            // No expect call is made, so any message box during the round fails it.
            ScriptedMessageBoxes boxes;  // no box is expected

            EXPECT_TRUE(CheckTempFolder());
            ResetWorkFolder();
            ResetSchemaFolders();
            // encodeNativeName turns the work folder back into bytes, which must be the folder's
            // own bytes plus /SchemaCompare.
            EXPECT_EQ(host::encodeNativeName(WorkFolder()), temporary + "/SchemaCompare");
            EXPECT_EQ(host::testsupport::namesIn(temporary + "/SchemaCompare"),
                      (QList<QByteArray>{"Prepared", "Schemas"}));

            // Two prepared folders compared, the report given its header.
            for (const char* side : {"/Side", "/Original"}) {
                // Each side gets a file x whose text is the side's own name, so the overall report
                // cannot be empty.
                EXPECT_TRUE(CreateFolderPath(PreparedFolder() + QLatin1String(side)));
                WriteTextFile(PreparedFolder() + QLatin1String(side) + QStringLiteral("/x"), QLatin1String(side));
            }
            RunOverallDiff(PreparedFolder() + QStringLiteral("/Side"), PreparedFolder() + QStringLiteral("/Original"),
                           ReportFolder() + QStringLiteral("/OverallDiffReport.txt"));
            EXPECT_FALSE(IsEmptyFile(ReportFolder() + QStringLiteral("/OverallDiffReport.txt")));
            PrependHeader(ReportFolder() + QStringLiteral("/OverallDiffReport.txt"), QStringLiteral("Header"));
            EXPECT_TRUE(files.read(bytes + "/SchemaCompare/OverallDiffReport.txt").startsWith("Header\r\n"));

            // After removal the temporary folder is empty, and the BytesFolder still holds only
            // its one folder, so nothing was made beside it under a re-encoded name.
            RemoveWorkFolder();
            EXPECT_FALSE(FolderExists(WorkFolder()));
            EXPECT_EQ(host::testsupport::namesIn(temporary), QList<QByteArray>{});
            EXPECT_EQ(files.names(), QList<QByteArray>{bytes});
        }
    }
}

TEST(SystemSchemas, AreExactlyGenericAndSystem)
{
    for (const char* name : {"GENERIC", "SYSTEM"})
        EXPECT_TRUE(IsSystemSchema(QString::fromLatin1(name)));
    // Matching is exact and case-sensitive: lower case, mixed case, another schema, an empty name
    // and a trailing space are all rejected.
    for (const char* name : {"generic", "System", "WHSCOM12", "", "GENERIC "})
        EXPECT_FALSE(IsSystemSchema(QString::fromLatin1(name))) << name;
}

} // namespace
