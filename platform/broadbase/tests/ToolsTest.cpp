// The programs around the server: unixODBC's isql and iusql, the admin tool, the demo server script.
#include "DataSourceFiles.h"
#include "OdbcClient.h"
#include "TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using bbtest::Connection;
using broadbase::testing::TestServer;

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Finished run(const QString& program, const QStringList& arguments, const std::string& input = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

QString admin()
{
    return QString::fromStdString(TestServer::adminToolPath());
}

QString str(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UnixOdbcTools, IsqlAndIusqlConnectAndListTheSchemas)
{
    TestServer server;
    for (const char* tool : {"isql", "iusql"}) {
        const Finished r = run(tool, {QString::fromStdString(server.dataSource()), "ADMIN", "secret", "-b"},
                          "SELECT SCHEMA_NAME FROM SYSTEM.DBA_SCHEMAS\n");
        EXPECT_EQ(r.exitCode, 0) << tool << r.out << r.err;
        for (const char* schema : {"| ADMIN", "| GENERIC", "| SYSTEM", "| WHSCOM12"})
            EXPECT_NE(r.out.find(schema), std::string::npos) << tool << ":\n" << r.out << r.err;
        EXPECT_NE(r.out.find("4 rows fetched"), std::string::npos) << tool << ":\n" << r.out;
    }
}

TEST(AdminTool, TakesPasswordsFromStandardInputOrAVariableNeverFromTheCommandLine)
{
    TestServer server;
    const QString folder = str(server.folder());
    EXPECT_EQ(run(admin(), {"add-user", folder, "FROMSTDIN", "--password-stdin"}, "from stdin\n").exitCode, 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("BB_TEST_PASSWORD", "from variable");
    EXPECT_EQ(run(admin(), {"add-user", folder, "FROMVAR", "--password-env", "BB_TEST_PASSWORD"}, {}, environment).exitCode,
              0);
    const Finished refused = run(admin(), {"add-user", folder, "ONLINE", "--password", "visible"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("--password-stdin or --password-env"), std::string::npos) << refused.err;
    EXPECT_EQ(run(admin(), {"add-user", folder, "FROMSTDIN", "--password-stdin"}, "again\n").exitCode, 1);

    struct Logon {
        const char* user;
        const char* password;
        bool accepted;
    };
    for (const Logon& l : {Logon{"FROMSTDIN", "from stdin", true}, Logon{"FROMVAR", "from variable", true},
                           Logon{"ONLINE", "visible", false}, Logon{"FROMSTDIN", "again", false}}) {
        Connection connection;
        EXPECT_EQ(SQL_SUCCEEDED(connection.connect(server.dataSource(), l.user, l.password)), l.accepted) << l.user;
    }
}

TEST(AdminTool, RunsFilesOfStatementsAndStopsAtTheFirstFailure)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("setup.sql").toStdString();
    std::ofstream(file) << "CREATE TABLE GENERIC.T (A VARCHAR(10));\n"
                           "INSERT INTO T VALUES ('x; y');\n" // without schema: the owner's SYSTEM
                           "INSERT INTO GENERIC.T VALUES ('it''s')\n/\n"
                           "create or replace script \"GENERIC\".\"S\" as\nline; 'one\n/\n";
    const Finished failed = run(admin(), {"run", str(server.folder()), str(file)});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("statement 2: 42S02"), std::string::npos) << failed.err;

    std::ofstream(file) << "INSERT INTO GENERIC.T VALUES ('it''s')\n/\n"
                           "create or replace script \"GENERIC\".\"S\" as\nline; 'one\n/\n";
    EXPECT_EQ(run(admin(), {"run", str(server.folder()), str(file)}).exitCode, 0);
    Connection db;
    db.open(server.dataSource(), "ADMIN", "secret");
    EXPECT_EQ(db.query("SELECT A FROM GENERIC.T"), (std::vector<bbtest::Row>{{"it's"}}));
    EXPECT_EQ(db.query("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT"), (std::vector<bbtest::Row>{{"line; 'one\n"}}));
}

TEST(AdminTool, WritesDataSourcesAndKeepsTheOtherEntries)
{
    TestServer server;
    QTemporaryDir dir;
    const std::filesystem::path ini = dir.path().toStdString();
    std::ofstream(ini / "odbc.ini") << "[Other]\nDriver = SQLite3\nDatabase = /x\n\n[MINE]\nServerFolder = /old\n";
    for (int i = 0; i < 2; ++i) {
        const Finished r = run(admin(), {"write-dsn", str(server.folder()), str(ini), "--driver",
                                    QString::fromStdString(TestServer::driverPath()), "--dsn", "MINE"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "MINE\n");
    }
    const std::string odbc = readFile(ini / "odbc.ini");
    EXPECT_NE(odbc.find("[Other]\nDriver = SQLite3\nDatabase = /x\n"), std::string::npos) << odbc;
    EXPECT_EQ(odbc.find("/old"), std::string::npos) << odbc;
    EXPECT_EQ(odbc.find("[MINE]"), odbc.rfind("[MINE]")) << odbc;
    EXPECT_NE(odbc.find("ServerFolder = " + server.folder().string() + "\n"), std::string::npos) << odbc;
    EXPECT_NE(readFile(ini / "odbcinst.ini").find("[Broadbase]\nDescription = Broadbase server stand-in\nDriver = "
                                                  + TestServer::driverPath() + "\n"),
              std::string::npos);
}

TEST(DemoServer, IsMadeWithItsSchemasTablespaceAndDataSourceAndNoParameterTable)
{
    QTemporaryDir dir;
    const QString serverFolder = dir.filePath("server");
    const QString odbcFolder = dir.filePath("odbc");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QUORVYX_DEMO_BB_PASSWORD");
    const QStringList arguments = {serverFolder, QString::fromStdString(TestServer::driverPath()), odbcFolder};
    EXPECT_EQ(run(BROADBASE_DEMO_SCRIPT, arguments, {}, environment).exitCode, 1);

    environment.insert("QUORVYX_DEMO_BB_PASSWORD", "demo only");
    const Finished made = run(BROADBASE_DEMO_SCRIPT, arguments, {}, environment);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    environment.insert("ODBCSYSINI", odbcFolder);
    environment.insert("ODBCINI", dir.filePath("none.ini"));
    const QString automatic = QString::fromStdString(broadbase::admin::automaticDataSourceName());
    const Finished listed = run("isql", {automatic, "ADMIN", "demo only", "-b", "-v", "-m20"},
                           "SELECT SCHEMA_NAME FROM DBA_SCHEMAS\nSELECT tablespace_name, total_blocks, free_blocks FROM "
                           "dba_data_files\nSELECT * FROM GENERIC.PARAMETERS\n",
                           environment);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    for (const char* expected : {"| GENERIC ", "| SYSTEM ", "| WHSCOM12 ", "| WHSSAL12 ", "7 rows fetched",
                                 "| QVYX                | 2048        | 2048 "})
        EXPECT_NE(listed.out.find(expected), std::string::npos) << expected << "\n" << listed.out;
    EXPECT_NE((listed.out + listed.err).find("GENERIC.PARAMETERS does not exist"), std::string::npos) << listed.err;
}

TEST(DemoServer, ExportsTheOriginalsToTheMediumBeforeTheSitesChangesAndLinksIdba)
{
    QTemporaryDir dir;
    const QString serverFolder = dir.filePath("broadbase/Server");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUORVYX_DEMO_BB_PASSWORD", "demo only");
    const Finished made = run(BROADBASE_DEMO_SCRIPT,
                              {serverFolder, QString::fromStdString(TestServer::driverPath()), dir.filePath("odbc"),
                               dir.filePath("medium")},
                              {}, environment);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;

    const std::filesystem::path originals =
        std::filesystem::path(dir.filePath("medium").toStdString()) / "QVYX Setup" / "QuorVYX Files" / "Modeler Templates";
    for (const char* schema : {"WHSCOM12", "WHSSAL12", "WHSFIN12", "WHSINV12", "WHSHRM12"})
        EXPECT_TRUE(std::filesystem::exists(originals / schema / "MASTER.sql")) << schema;
    const std::string tables = readFile(originals / "WHSCOM12" / "tables.sql");
    EXPECT_NE(tables.find("CREATE TABLE \"WHSCOM12\".\"COM_CUSTOMER\" ("), std::string::npos) << tables;
    EXPECT_EQ(tables.find("SEGMENT"), std::string::npos) << "the site's change came before the export";

    const std::filesystem::path idba = std::filesystem::path(dir.filePath("broadbase/Bin/idba").toStdString());
    EXPECT_TRUE(std::filesystem::is_symlink(idba));
    EXPECT_TRUE(std::filesystem::exists(idba));
}

} // namespace
