// The whole way of a schema comparison below the windows: the server exports a schema through idba,
// the export and the original are split into one file per object, and diff compares the folders.
#include "Core.h"
#include "FileFunctions.h"
#include "SchemaCompareSpecific.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using enginetest::fileBytes;

TEST(ServerComparison, AServersSchemaIsExportedSplitAndComparedWithItsOriginal)
{
    // Without the server program the test is skipped, not failed.
    if (!enginetest::Server::available())
        GTEST_SKIP() << "the Broadbase stand-in is not built";
    enginetest::TempArea area;
    // The server holds GENERIC and WHSCOM12 and runs the given statements: a table with an extra
    // NAME column, a view on it, and a script with one output line.
    enginetest::Server server({QStringLiteral("GENERIC"), QStringLiteral("WHSCOM12")},
                              "CREATE TABLE WHSCOM12.CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60));\n"
                              "CREATE VIEW WHSCOM12.NAMES AS SELECT NAME FROM WHSCOM12.CUSTOMER;\n"
                              "create or replace script \"WHSCOM12\".\"LOAD\" as\nsql.output(\"loaded\");\n/\n");
    // diff is taken from /usr/bin for this test instead of from a tools folder.
    setDiffFolder(QStringLiteral("/usr/bin"));
    ResetWorkFolder();
    ResetSchemaFolders();

    // the original: what the installation delivered, one column and one script line short
    const QString originals = area.folder(QStringLiteral("medium/QVYX Setup/QuorVYX Files/Modeler Templates/WHSCOM12"));
    // The originals lie below medium in the one relative folder the program searches, so
    // FindOriginalsUpward finds them from medium.
    enginetest::putFile(originals + QStringLiteral("/MASTER.sql"), "-- master\r\n");
    enginetest::putFile(originals + QStringLiteral("/tables.sql"),
                        "CREATE TABLE \"WHSCOM12\".\"CUSTOMER\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n"
                        "  PRIMARY KEY (\"ID\")\r\n)\r\n/\r\n");
    enginetest::putFile(originals + QStringLiteral("/views.sql"),
                        "CREATE VIEW \"WHSCOM12\".\"NAMES\" AS\r\nSELECT NAME FROM WHSCOM12.CUSTOMER\r\n/\r\n");
    enginetest::putFile(originals + QStringLiteral("/scripts.sql"),
                        "CREATE OR REPLACE SCRIPT \"WHSCOM12\".\"LOAD\"\r\nAS\r\n/\r\n");

    QString script = ExportScript(QStringLiteral("WHSCOM12"), SchemasFolder());
    // The export script targets SchemasFolder. Run through idba as the server's user, it must
    // return some output and leave a folder that IsExportFolder accepts.
    ASSERT_FALSE(RunIdbaScriptAsUser(LocalServerName(), server.user(), server.password(), script).isEmpty());
    const QString exported = SchemaExportFolder(QStringLiteral("WHSCOM12"), SchemasFolder());
    ASSERT_TRUE(IsExportFolder(exported)) << exported.toStdString();

    // OriginalFolder joins the found originals folder with the schema name, which must give the
    // folder written above.
    const QString original = OriginalFolder(QStringLiteral("WHSCOM12"), FindOriginalsUpward(area.file(QStringLiteral("medium"))));
    ASSERT_EQ(original, originals);
    // Both sides are split below Prepared under the same Schema.WHSCOM12 name, so the recursive
    // diff pairs their object files.
    SplitExportFolder(original, PreparedFolder() + QStringLiteral("/Original/Schema.WHSCOM12"));
    SplitExportFolder(exported, PreparedFolder() + QStringLiteral("/host/Schema.WHSCOM12"));
    // A step that showed an error leaves the state at something other than idle.
    ASSERT_EQ(OperationState(), StateIdle) << "a step showed an error";

    const QString report = ReportFolder() + QStringLiteral("/OverallDiffReport.txt");
    RunOverallDiff(PreparedFolder() + QStringLiteral("/host"), PreparedFolder() + QStringLiteral("/Original"), report);
    const QString text = ReadTextFile(report);
    EXPECT_TRUE(text.contains(QStringLiteral("./host/Schema.WHSCOM12/TABLE.CUSTOMER ./Original/Schema.WHSCOM12/TABLE.CUSTOMER")))
        << text.toStdString();
    // NAME exists only on the server side, so it appears as a left-hand line, and the script's
    // output line does likewise.
    EXPECT_TRUE(text.contains(QStringLiteral("<   \"NAME\" VARCHAR(60)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("< sql.output(\"loaded\");"))) << text.toStdString();
    // The view files are identical, so no diff line names them.
    EXPECT_FALSE(text.contains(QStringLiteral("VIEW.NAMES"))) << "the view is the same";
}

} // namespace
