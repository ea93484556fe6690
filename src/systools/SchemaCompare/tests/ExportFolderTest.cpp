// Export folders: their schemas and scripts, finding a schema's export and the originals, splitting
// an export into one file per object, and taking a script's text out of it.
#include "FileFunctions.h"
#include "SchemaCompareSpecific.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"

#include "host/Error.h"
#include "host/NativeNames.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using enginetest::fileBytes;
using enginetest::putFile;
using enginetest::TempArea;
using host::testsupport::ScriptedMessageBoxes;

// The folder chain, below a medium or below an export root, where the originals are looked for
// (see 693 and 704).
const QString Templates = QStringLiteral("QVYX Setup/QuorVYX Files/Modeler Templates");

// Each test gets a fresh TempArea, so TMP points into a new temporary folder and the operation
// state starts idle.
class ExportFolders : public ::testing::Test {
protected:
    // A schema export below root with the given files.
    QString exportOf(const QString& root, const QString& schema, const QMap<QString, QByteArray>& files = {})
    {
        const QString folder = root + QLatin1Char('/') + schema;
        // MASTER.sql is written into every export. The tests at 669 and 680 rely on it: a folder
        // holding it counts as a schema's export, and one without it (EMPTY) is not listed.
        putFile(folder + QStringLiteral("/MASTER.sql"), "-- master\r\n");
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            putFile(folder + QLatin1Char('/') + it.key(), it.value());
        return folder;
    }
    // Sorted by name, so the comparisons do not depend on the order the file system returns.
    QStringList outputFiles(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TempArea area;
};

// The schema and object are the first two quoted names joined by a dot. Later quoted text, such as
// "X" in the view, is ignored, and empty quotes give empty names.
TEST_F(ExportFolders, QualifiedNamesAreTakenBetweenTheQuotes)
{
    const struct {
        const char* line;
        const char* schema;
        const char* object;
    } cases[] = {
        {"CREATE TABLE \"WHSCOM12\".\"COM_TIME\" (", "WHSCOM12", "COM_TIME"},
        {"CREATE OR REPLACE SCRIPT \"S\".\"A B\"", "S", "A B"},
        {"CREATE VIEW \"S\".\"V\" AS SELECT \"X\"", "S", "V"},
        {"x \"\".\"\"", "", ""},
    };
    for (const auto& c : cases) {
        QString schema;
        QString object;
        ParseObjectName(QString::fromLatin1(c.line), schema, object);
        EXPECT_EQ(schema, QString::fromLatin1(c.schema)) << c.line;
        EXPECT_EQ(object, QString::fromLatin1(c.object)) << c.line;
    }
    QString schema;
    QString object;
    // No quotes at all, or an unclosed quote as at 584, throws host::Error instead of giving
    // partial names.
    EXPECT_THROW(ParseObjectName(QStringLiteral("CREATE TABLE T ("), schema, object), host::Error);
    EXPECT_THROW(ParseObjectName(QStringLiteral("CREATE TABLE \"S\".\"T ("), schema, object), host::Error);
}

// Matching is exact and case-sensitive. scripts.sql is not an object file here, since scripts go
// through SplitScripts.
TEST_F(ExportFolders, ObjectFilesAreKnownByTheirExactNames)
{
    const struct {
        const char* file;
        const char* kind;
    } known[] = {{"tables.sql", "TABLE"}, {"views.sql", "VIEW"}, {"links.sql", "LINK"}, {"sources.sql", "SOURCE"}};
    for (const auto& k : known) {
        QString kind;
        EXPECT_TRUE(ObjectFileKind(QString::fromLatin1(k.file), kind));
        EXPECT_EQ(kind, QString::fromLatin1(k.kind));
    }
    for (const char* other : {"Tables.sql", "scripts.sql", "MASTER.sql", "tables.SQL"}) {
        QString kind;
        EXPECT_FALSE(ObjectFileKind(QString::fromLatin1(other), kind)) << other;
    }
}

// A trace of the file below. Only an uppercase "CREATE TABLE " line begins an object. Lines
// outside an object (the comment and the lowercase block) are skipped. Only a line that is exactly
// "/" ends an object, so "/ " stays in B's body.
TEST_F(ExportFolders, ObjectsRunFromTheirBeginningLineToTheSlashLine)
{
    const QString file = area.file(QStringLiteral("tables.sql"));
    const QString out = area.folder(QStringLiteral("out"));
    putFile(file, "-- Tables\r\n"
                  "CREATE TABLE \"S\".\"A\" (\r\n  \"X\" INTEGER\r\n)\r\n/\r\n"
                  "create table \"S\".\"lower\" (\r\n/\r\n"            // not a beginning line
                  "CREATE TABLE \"S\".\"B\" (\r\n/ \r\n  \"Y\" INTEGER\r\n" // "/ " does not close it
                  "/\r\n"
                  "CREATE TABLE \"S\".\"A\" (\r\n  \"Z\" INTEGER\r\n)\r\n/\r\n" // the same name again
                  "CREATE TABLE \"S\".\"OPEN\" (\n  \"W\" INTEGER\n");          // no closing slash
    QString schema;
    SplitObjects(file, QStringLiteral("TABLE"), out, schema);
    EXPECT_EQ(schema, QStringLiteral("S"));
    // Each file is named kind, dot, object. The second A replaces the first, so TABLE.A holds Z.
    // OPEN is kept even without a closing slash.
    EXPECT_EQ(outputFiles(out), (QStringList{"TABLE.A", "TABLE.B", "TABLE.OPEN"}));
    EXPECT_EQ(fileBytes(out + QStringLiteral("/TABLE.A")), QByteArray("CREATE TABLE \"S\".\"A\" (\r\n  \"Z\" INTEGER\r\n)\r\n"));
    EXPECT_EQ(fileBytes(out + QStringLiteral("/TABLE.B")), QByteArray("CREATE TABLE \"S\".\"B\" (\r\n/ \r\n  \"Y\" INTEGER\r\n"));
    // OPEN's LF endings come out as CRLF, so each written line ends with "\r\n" whatever the input
    // used.
    EXPECT_EQ(fileBytes(out + QStringLiteral("/TABLE.OPEN")), QByteArray("CREATE TABLE \"S\".\"OPEN\" (\r\n  \"W\" INTEGER\r\n"));
}

// Unlike OPEN at 621, a beginning line with no lines after it writes no file at all.
TEST_F(ExportFolders, ABeginningLineAtTheEndOfTheFileGivesNoObject)
{
    const QString file = area.file(QStringLiteral("views.sql"));
    const QString out = area.folder(QStringLiteral("out"));
    putFile(file, "CREATE VIEW \"S\".\"V\" AS\r\nSELECT 1\r\n/\r\nCREATE VIEW \"S\".\"LAST\" AS\r\n");
    QString schema;
    SplitObjects(file, QStringLiteral("VIEW"), out, schema);
    EXPECT_EQ(outputFiles(out), QStringList{"VIEW.V"});
}

// Only the lines after the first line that is exactly "AS" (lowercase "as" does not count) up to
// "/" are written. A script with no AS line gives a file holding just "\r\n".
TEST_F(ExportFolders, ScriptsAreSplitIntoTheirBodiesOnly)
{
    const QString file = area.file(QStringLiteral("scripts.sql"));
    const QString out = area.folder(QStringLiteral("out"));
    putFile(file, "CREATE OR REPLACE SCRIPT \"S\".\"ONE\"\r\nas\r\nAS\r\nline 1\r\n\r\nline 3\r\n/\r\n"
                  "CREATE OR REPLACE SCRIPT \"S\".\"NO_AS\"\r\n/\r\n"
                  "CREATE OR REPLACE SCRIPT \"S\".\"TWO\"\r\nAS\r\nsecond\r\n/\r\n");
    SplitScripts(file, out);
    EXPECT_EQ(outputFiles(out), (QStringList{"SCRIPT.NO_AS", "SCRIPT.ONE", "SCRIPT.TWO"}));
    EXPECT_EQ(fileBytes(out + QStringLiteral("/SCRIPT.ONE")), QByteArray("line 1\r\n\r\nline 3\r\n"));
    EXPECT_EQ(fileBytes(out + QStringLiteral("/SCRIPT.NO_AS")), QByteArray("\r\n"));
    EXPECT_EQ(fileBytes(out + QStringLiteral("/SCRIPT.TWO")), QByteArray("second\r\n"));
}

// The object named "../../escape" cannot become a file name. A box reports it, nothing is written
// outside the output folder, and the other files are still split. "Tables.sql" and "notes.txt" are
// not exact object file names, so they are ignored.
TEST_F(ExportFolders, SplittingAFolderGoesOnAfterAFailingFileAndKeepsNamesInsideTheOutput)
{
    const QString source = exportOf(area.path(), QStringLiteral("S"),
                                    {{"tables.sql", "CREATE TABLE \"S\".\"../../escape\" (\r\n)\r\n/\r\n"},
                                     {"views.sql", "CREATE VIEW \"S\".\"V\" AS\r\nSELECT 1\r\n/\r\n"},
                                     {"scripts.sql", "CREATE OR REPLACE SCRIPT \"S\".\"X\"\r\nAS\r\nbody\r\n/\r\n"},
                                     {"Tables.sql", "CREATE TABLE \"S\".\"IGNORED\" (\r\n)\r\n/\r\n"},
                                     {"notes.txt", "CREATE TABLE \"S\".\"NOTES\" (\r\n)\r\n/\r\n"}});
    // The intermediate folders do not exist yet; the split creates the whole path.
    const QString out = area.file(QStringLiteral("prepared/Original/Schema.S"));
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("cannot be used as a file name"));
    SplitExportFolder(source, out);
    EXPECT_EQ(outputFiles(out), (QStringList{"SCRIPT.X", "VIEW.V"}));
    EXPECT_FALSE(QFileInfo::exists(area.file(QStringLiteral("escape"))));

    // While comparing, a missing source folder is reported with a box naming its path, yet the
    // output folder is still created.
    setOperationState(StateComparing);
    boxes.expectContaining(QStringLiteral("/none"));
    SplitExportFolder(area.file(QStringLiteral("none")), area.file(QStringLiteral("out2")));
    EXPECT_TRUE(FolderExists(area.file(QStringLiteral("out2"))));
}

TEST_F(ExportFolders, SchemaListsOfARootAndOfAFolderThatIsItselfAnExport)
{
    const QString root = area.folder(QStringLiteral("exports"));
    exportOf(root, QStringLiteral("WHSSAL12"));
    const QString com = exportOf(root, QStringLiteral("WHSCOM12"));
    exportOf(root, QStringLiteral("GENERIC"));
    area.folder(QStringLiteral("exports/EMPTY"));
    // Only subfolders holding MASTER.sql are listed, sorted by name. A folder that is itself an
    // export lists no schemas, and ExportRoot gives its parent.
    EXPECT_EQ(FolderSchemaList(root).items(), (QStringList{"GENERIC", "WHSCOM12", "WHSSAL12"}));
    EXPECT_TRUE(FolderSchemaList(com).isEmpty());
    EXPECT_EQ(ExportRoot(com), root);
    EXPECT_EQ(ExportRoot(root), root);
    EXPECT_TRUE(IsExportFolder(com));
    EXPECT_FALSE(IsExportFolder(root));

    ScriptedMessageBoxes boxes;
    // A missing folder is reported in a box and gives an empty list.
    boxes.expectContaining(QStringLiteral("missing"));
    EXPECT_TRUE(FolderSchemaList(area.file(QStringLiteral("missing"))).isEmpty());
}

TEST_F(ExportFolders, ASchemasExportIsFoundInTheRootBesideItOrOnTheInstallationMedium)
{
    const QString root = area.folder(QStringLiteral("a/exports"));
    const QString inRoot = exportOf(root, QStringLiteral("ONE"));
    const QString beside = exportOf(area.file(QStringLiteral("a")), QStringLiteral("TWO"));
    const QString medium = exportOf(area.file(QStringLiteral("a/exports/") + Templates), QStringLiteral("THREE"));
    // A schema's export is found directly in the root, in the root's parent folder, or below the
    // Templates chain inside the root; only the last result is compared after QDir::cleanPath.
    EXPECT_EQ(SchemaExportFolder(QStringLiteral("ONE"), root), inRoot);
    EXPECT_EQ(SchemaExportFolder(QStringLiteral("TWO"), root), beside);
    EXPECT_EQ(SchemaExportFolder(QStringLiteral("THREE"), root), QDir::cleanPath(medium));
    // nowhere: the place where it was looked for, so that what fails next names it
    EXPECT_EQ(SchemaExportFolder(QStringLiteral("FOUR"), root), root + QStringLiteral("/FOUR"));
}

TEST_F(ExportFolders, TheOriginalsAreFoundUpwardAndASchemasOwnFolderServesAsItsOriginal)
{
    const QString medium = area.folder(QStringLiteral("medium"));
    const QString templates = area.folder(QStringLiteral("medium/") + Templates);
    // The search goes up from the given folder through its parents, so a folder deep below the
    // medium finds the same Templates folder, and one outside it does not.
    EXPECT_EQ(FindOriginalsUpward(medium), templates);
    EXPECT_EQ(FindOriginalsUpward(area.folder(QStringLiteral("medium/deep/er"))), templates);
    EXPECT_NE(FindOriginalsUpward(area.folder(QStringLiteral("other"))), templates);

    const QString original = exportOf(templates, QStringLiteral("WHSCOM12"));
    EXPECT_EQ(OriginalFolder(QStringLiteral("WHSCOM12"), templates), original);
    // When the given folder's own name matches the schema, ignoring case ("whscom12" against
    // WHSCOM12), that folder is the original itself.
    EXPECT_EQ(OriginalFolder(QStringLiteral("whscom12"), original), original);
    EXPECT_EQ(OriginalFolder(QStringLiteral("WHSSAL12"), templates), QString());
    // An unknown schema gives an empty string, but a missing folder to search throws host::Error.
    EXPECT_THROW(OriginalFolder(QStringLiteral("X"), area.file(QStringLiteral("gone"))), host::Error);
}

TEST_F(ExportFolders, ScriptListsOfAnExportOrOfARootWithoutTheSystemSchemas)
{
    const QString root = area.folder(QStringLiteral("exports"));
    const QString com = exportOf(root, QStringLiteral("WHSCOM12"),
                                 {{"scripts.sql", "-- Scripts\r\nCREATE OR REPLACE SCRIPT \"WHSCOM12\".\"A\"\r\nAS\r\nx\r\n/\r\n"
                                                  "CREATE OR REPLACE SCRIPT \"WHSCOM12\".\"B\"\r\nAS\r\n/\r\n"}});
    exportOf(root, QStringLiteral("WHSSAL12"),
             {{"scripts.sql", "CREATE OR REPLACE SCRIPT \"WHSSAL12\".\"C\"\r\nAS\r\n/\r\n"}});
    exportOf(root, QStringLiteral("GENERIC"),
             {{"scripts.sql", "CREATE OR REPLACE SCRIPT \"GENERIC\".\"G\"\r\nAS\r\n/\r\n"}});
    exportOf(root, QStringLiteral("WHSFIN12")); // no scripts.sql: nothing from it
    // Entries are "schema;object" in file order. From a root, GENERIC is left out and WHSFIN12
    // adds nothing.
    EXPECT_EQ(FolderScriptList(com).items(), (QStringList{"WHSCOM12;A", "WHSCOM12;B"}));
    EXPECT_EQ(FolderScriptList(root).items(), (QStringList{"WHSCOM12;A", "WHSCOM12;B", "WHSSAL12;C"}));
    // A script file that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ScriptsInFile(area.file(QStringLiteral("none.sql"))).isEmpty());
}

// Exports in a folder whose name holds any bytes, a schema's folder named so too: the schemas and
// scripts are listed, the originals found upward, the export split, each by the names' bytes.
TEST_F(ExportFolders, ExportsInFoldersOfAnyNameAreListedFoundAndSplit)
{
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        // The schema's folder has the same bytes as the root, so OriginalFolder at 757 and 758 can
        // match on the root's own name.
        const QByteArray schemaFolder = bytes + "/" + bytes;
        files.makeFolder(schemaFolder);
        files.write(schemaFolder + "/MASTER.sql", "-- master\r\n");
        files.write(schemaFolder + "/tables.sql", "CREATE TABLE \"S\".\"T\" (\r\nID INTEGER\r\n)\r\n/\r\n");
        files.write(schemaFolder + "/scripts.sql", "CREATE OR REPLACE SCRIPT \"S\".\"X\"\r\nAS\r\nbody\r\n/\r\n");
        const QByteArray medium = bytes + "/QVYX Setup/QuorVYX Files/Modeler Templates";
        // Each level is made in turn, since makeFolder is called once for every step of the chain.
        for (const char* step : {"/QVYX Setup", "/QVYX Setup/QuorVYX Files", "/QVYX Setup/QuorVYX Files/Modeler Templates"})
            files.makeFolder(bytes + step);
        const QString root = host::decodeNativeName(files.path(bytes));
        const QString schema = host::decodeNativeName(bytes);
        ScriptedMessageBoxes boxes;  // no box is expected

        EXPECT_EQ(FolderSchemaList(root).items(), QStringList{schema});
        EXPECT_EQ(FolderScriptList(root).items(), QStringList{QStringLiteral("S;X")});
        EXPECT_EQ(host::encodeNativeName(SchemaExportFolder(schema, root)), files.path(schemaFolder));
        // Searching upward from the schema's folder reaches the Templates chain inside the root.
        EXPECT_EQ(host::encodeNativeName(FindOriginalsUpward(root + QStringLiteral("/") + schema)), files.path(medium));
        // the root's own name is the schema's: the root is its original
        EXPECT_EQ(host::encodeNativeName(OriginalFolder(schema, root)), files.path(bytes));
        // From the root's parent, the original is the root, because the root's name equals the
        // schema.
        EXPECT_EQ(host::encodeNativeName(OriginalFolder(schema, host::decodeNativeName(files.path("")))),
                  files.path(bytes));

        SplitExportFolder(SchemaExportFolder(schema, root), root + QStringLiteral("/out"));
        // namesIn compares raw bytes, so the output names are checked without any decoding.
        EXPECT_EQ(host::testsupport::namesIn(files.path(bytes + "/out")), (QList<QByteArray>{"SCRIPT.X", "TABLE.T"}));
    }
}

TEST_F(ExportFolders, AScriptsTextIsTakenByItsExactName)
{
    const QString file = area.file(QStringLiteral("scripts.sql"));
    putFile(file, "CREATE OR REPLACE SCRIPT \"S\".\"LOAD_ALL\"\r\nAS\r\nall\r\n/\r\n"
                  "CREATE OR REPLACE SCRIPT \"S\".\"LOAD\"\r\nAS\r\n\r\nfirst\r\nsecond\r\n/\r\n"
                  "CREATE OR REPLACE SCRIPT \"S\".\"LAST\"\r\n");
    // Matching is by exact name, so LOAD is not taken from LOAD_ALL. The text runs from after the
    // AS line to the last line before "/", without that line's ending, and keeps the leading empty
    // line.
    EXPECT_EQ(ExportedScriptText(QStringLiteral("S"), QStringLiteral("LOAD"), file), QStringLiteral("\r\nfirst\r\nsecond"));
    EXPECT_EQ(ExportedScriptText(QStringLiteral("S"), QStringLiteral("LOAD_ALL"), file), QStringLiteral("all"));
    EXPECT_EQ(ExportedScriptText(QStringLiteral("S"), QStringLiteral("NONE"), file), QString());
    // LAST has no closing slash or body, so it gives an empty string, the same as a name that is
    // absent.
    EXPECT_EQ(ExportedScriptText(QStringLiteral("S"), QStringLiteral("LAST"), file), QString());
    EXPECT_EQ(ExportedScriptText(QStringLiteral("s"), QStringLiteral("LOAD"), file), QString()); // case counts
    // Unlike ScriptsInFile at 729, a missing file here throws host::Error.
    EXPECT_THROW(ExportedScriptText(QStringLiteral("S"), QStringLiteral("LOAD"), area.file(QStringLiteral("no.sql"))),
                 host::Error);
}

} // namespace
