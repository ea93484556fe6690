/*
 * Test helpers for the OLAP repository tests. A TestRepository points QUORVYX_OLAP_ROOT at a
 * temporary folder for its lifetime and restores the previous value afterwards. Documents are
 * written into and read from per-server subfolders of that folder. The free functions connect a
 * server, count this process's I/O from /proc/self/io, check that a call raises a given OlapError,
 * and supply the shop document that most tests load.
 */
#include "TestRepository.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace olap::test {

// Records both the old value and whether the variable was set at all, so the destructor can tell a
// variable set to empty apart from an unset one. dir_ is declared first, so the temporary folder
// already exists when the body runs.
TestRepository::TestRepository()
    : previousRoot_(qgetenv("QUORVYX_OLAP_ROOT")), hadRoot_(qEnvironmentVariableIsSet("QUORVYX_OLAP_ROOT"))
{
    // While this object lives, every connection made in this process resolves its server folders
    // under the temporary folder.
    qputenv("QUORVYX_OLAP_ROOT", QFile::encodeName(dir_.path()));
}

TestRepository::~TestRepository()
{
    // Restores the variable exactly as it was: either its old value or unset again.
    if (hadRoot_)
        qputenv("QUORVYX_OLAP_ROOT", previousRoot_);
    else
        qunsetenv("QUORVYX_OLAP_ROOT");
}

QString TestRepository::documentPath(const QString& server, const QString& fileName) const
{
    // Gives root/server/fileName, for example root/srv/shop.json; nothing checks that the file
    // exists.
    return QDir(dir_.path()).filePath(server + QLatin1Char('/') + fileName);
}

QString TestRepository::write(const QString& server, const QString& fileName, const QByteArray& json)
{
    // Creates the server folder first, so the first document written for a server needs no
    // separate setup.
    QDir(dir_.path()).mkpath(server);
    const QString path = documentPath(server, fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    // The result of the write is not checked; the QFile closes when it goes out of scope, so the
    // contents are on disk before the path is returned.
    file.write(json);
    return path;
}

QByteArray TestRepository::read(const QString& server, const QString& fileName) const
{
    QFile file(documentPath(server, fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void TestRepository::installDemo(const QString& server)
{
    // Copies every *.json file of the demo folder; the ASSERT stops at the first file that cannot
    // be opened and keeps the copies already made.
    const QDir demo(QStringLiteral(QVYX_OLAP_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(demo.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        write(server, name, file.readAll());
    }
}

qint64 processIoCount(const char* field)
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // MultilineOption anchors ^ and $ at each line of the file. For field "rchar", the line
    // "rchar: 12345" yields 12345; -1 means the file could not be opened or no line matched.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1: (\\d+)$").arg(QLatin1String(field)), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(io.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

std::shared_ptr<OlapServer> connectTo(const QString& server)
{
    auto olapServer = std::make_shared<OlapServer>();
    olapServer->Connect(server);
    return olapServer;
}

OlapError expectError(ErrorCode code, const std::function<void()>& call)
{
    try {
        call();
    } catch (const OlapError& e) {
        EXPECT_EQ(e.code(), code) << qPrintable(e.description());
        EXPECT_FALSE(e.description().isEmpty());
        EXPECT_FALSE(e.source().isEmpty());
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    // A placeholder error, returned only so that a caller still has a value after the recorded
    // failure.
    return OlapError(ErrorCode::NoObject, {}, {});
}

QByteArray shopDocument()
{
    // Raw string: "SHOP\\ann" reaches the JSON parser as an escaped backslash. "Broken" and
    // "Stock" carry a processError, "Scratch" is temporary, and "Both" (subType 1) is built from
    // the source cubes Sales and Stock.
    return R"({
  "name": "Shop",
  "description": "A small shop",
  "dataSources": [ { "name": "DW", "connectionString": "Provider=MSDASQL.1;Data Source=ShopDW" } ],
  "roles": [ { "name": "Clerks", "userList": "SHOP\\ann;SHOP\\bob", "permissions": { "Access": "R" } } ],
  "dimensions": [
    { "name": "Time", "dataSource": "DW", "levels": [ { "name": "Year", "levelType": 20 }, { "name": "Month" } ] },
    { "name": "Store", "dataSource": "DW", "customProperties": { "SchemaLayout": "star", "Weight": 2, "Wide": true },
      "levels": [ { "name": "City", "isDisabled": false } ] },
    { "name": "Broken", "processError": "The data source 'DW' cannot be reached.", "levels": [ { "name": "X" } ] },
    { "name": "Scratch", "isTemporary": true, "levels": [ { "name": "Y" } ] }
  ],
  "cubes": [
    { "name": "Sales", "dataSource": "DW", "customProperties": { "SchemaLayout": "snowflake" },
      "dimensions": [
        { "shared": "Time" },
        { "shared": "Store", "levels": [ { "name": "City", "isDisabled": true } ] },
        { "name": "Pay", "levels": [ { "name": "Kind" } ] }
      ],
      "measures": [ { "name": "Amount", "aggregateFunction": 0 } ],
      "commands": [ { "name": "Twice", "statement": "CREATE MEMBER Sales.Measures.Twice AS '2*[Measures].[Amount]'" } ],
      "partitions": [
        { "name": "Sales", "dataSources": [ "DW" ], "aggregations": [ "A1", "A2" ] },
        { "name": "Old", "slices": [ { "dimension": "Time", "level": "Year", "value": "1999" } ] }
      ] },
    { "name": "Stock", "processError": "Login failed for user 'olap'.",
      "dimensions": [ { "shared": "Store" } ], "measures": [ { "name": "Units" } ],
      "partitions": [ { "name": "Stock" } ] },
    { "name": "Both", "subType": 1, "sourceCubes": [ "Sales", "Stock" ], "dimensions": [ "Store", "Sales^Pay" ],
      "measures": [ { "name": "Amount", "sourceColumn": "[Sales].[Amount]" } ] }
  ]
})";
}

} // namespace olap::test
