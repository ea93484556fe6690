/*
 * Gives dialog tests a fixture that, before each test, opens conn on the test server's data source
 * and creates the parameter table from the module's own SQL. Its helpers insert parameter rows and
 * read back rows, script names and script text as flat strings that tests can compare. Every
 * helper runs on conn, so it relies on SetUp or connectTo having opened it first.
 * ServerWithoutCommonSchema builds a separate server in a temporary folder, with only the test
 * user, the GENERIC schema and one tablespace, and registers it as a data source that tests can
 * pass to connectTo.
 */
#include "DialogsServerSupport.h"

#include "DataSourceFiles.h"
#include "broadbase/Server.h"

#include "parammodel/CompoModule.h"

#include <ado/Recordset.h>

#include <filesystem>

namespace dialogs_test {

namespace {
// The data source name is appended to this prefix; user and password are passed to open
// separately.
const QString connectionPrefix = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=");
}

void DialogsServerTest::SetUp()
{
    connectTo(QString::fromStdString(server.dataSource()));
    // The table is created on the connection just opened, so the connection must be open first.
    createTable();
}

void DialogsServerTest::connectTo(const QString& dataSource)
{
    // Closing first lets a test switch the same connection to another server, such as
    // ServerWithoutCommonSchema's data source.
    if (conn.isOpen())
        conn.close();
    conn.open(connectionPrefix + dataSource, QString::fromStdString(broadbase::testing::TestServer::user()),
              QString::fromStdString(broadbase::testing::TestServer::password()));
}

void DialogsServerTest::createTable()
{
    conn.execute(parammodel::CompoModule::CreateParameterTableSql);
}

void DialogsServerTest::insertRow(const QString& cluster, const QString& property, const QVariant& schema,
                                  const QString& value)
{
    // The four placeholders are bound in order, so the values land in the table's columns by
    // position.
    conn.execute(QStringLiteral("INSERT INTO GENERIC.PARAMETERS VALUES (?, ?, ?, ?)"),
                 {cluster, property, schema, value});
}

QStringList DialogsServerTest::rows(const QString& cluster)
{
    QStringList all;
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT * FROM GENERIC.PARAMETERS"));
    // Every row is read and filtered here: an empty cluster keeps all rows, and rows("A") keeps
    // only rows whose Cluster is exactly "A", each as "A|property|schema|value".
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.field(QStringLiteral("Cluster")).value().toString();
        if (!cluster.isEmpty() && name != cluster)
            continue;
        all << QStringList{name, rs.field(QStringLiteral("Property")).value().toString(),
                           rs.field(QStringLiteral("Schema")).value().toString(),
                           rs.field(QStringLiteral("Value")).value().toString()}
                   .join(u'|');
    }
    return all;
}

QStringList DialogsServerTest::scripts()
{
    QStringList all;
    ado::Recordset rs = conn.execute(QStringLiteral("SELECT SCHEMA_NAME, SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS"));
    for (; !rs.eof(); rs.moveNext())
        all << rs.field(0).value().toString() + u'.' + rs.field(1).value().toString();
    return all;
}

QString DialogsServerTest::scriptText(const QString& schema, const QString& name)
{
    ado::Recordset rs =
        conn.execute(QStringLiteral("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT WHERE SCHEMA_NAME = ? AND SCRIPT_NAME = ?"),
                     {schema, name});
    // With no matching script the result is a null QString; with several matches, only the first
    // row's text is returned.
    return rs.eof() ? QString() : rs.field(0).value().toString();
}

ServerWithoutCommonSchema::ServerWithoutCommonSchema()
{
    const std::filesystem::path folder = folder_.path().toStdString();
    broadbase::Server::create(folder);
    broadbase::Server owner(folder);
    // The user gets the fixture's shared credentials, so connectTo can log in to this server as it
    // does to the default one.
    owner.addUser(broadbase::testing::TestServer::user(), broadbase::testing::TestServer::password(),
                  broadbase::PasswordCost::Minimal);
    owner.createSchema("GENERIC");
    owner.createTablespace("QVYX");
    // The data folder is created before the data file is added under that relative path.
    std::filesystem::create_directories(folder / "data");
    owner.addDataFile("QVYX", "data/QVYXVYX01.BBD", 640, 640);
    dataSource_ = QString::fromStdString(
        broadbase::testing::TestServer::addDataSource(folder, broadbase::admin::computerName()));
}

} // namespace dialogs_test
