/*
 * Fixtures for the CubeRefresh tests. A temporary repository is read by the OLAP library through
 * an environment variable, and JSON documents describe the test databases. Helpers open a database
 * and read process states back through a fresh connection. A pinned stamp clock and a reader that
 * splits a log file into lines complete the set.
 */
#include "OlapFixture.h"

#include "AnsiText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace cuberefresh::test {

// The variable's earlier value, and whether it was set at all, are saved before it is pointed at
// the temporary directory, so the destructor can put things back.
TemporaryRepository::TemporaryRepository()
    : previousRoot_(qgetenv("QUORVYX_OLAP_ROOT")), hadRoot_(qEnvironmentVariableIsSet("QUORVYX_OLAP_ROOT"))
{
    QDir(dir_.path()).mkpath(QStringLiteral("olap"));
    qputenv("QUORVYX_OLAP_ROOT", QFile::encodeName(root()));
}

TemporaryRepository::~TemporaryRepository()
{
    // A variable that was unset is unset again rather than left set to an empty value.
    if (hadRoot_)
        qputenv("QUORVYX_OLAP_ROOT", previousRoot_);
    else
        qunsetenv("QUORVYX_OLAP_ROOT");
}

void TemporaryRepository::write(const QString& server, const QString& fileName, const QByteArray& json)
{
    QDir(root()).mkpath(server);
    QFile file(root() + QLatin1Char('/') + server + QLatin1Char('/') + fileName);
    // ASSERT_TRUE returns from this function on failure, so nothing is written to a file that did
    // not open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json);
}

void TemporaryRepository::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray TemporaryRepository::readFile(const QString& name) const
{
    QFile in(file(name));
    // A missing file reads as empty bytes, which logLines turns into no lines.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QByteArray shopDocument()
{
    // Broken and Stock carry a processError that their processing reports, and Scratch and Draft
    // are temporary. Empty has no dimensions and Plain has no measures. Both, SalesView and
    // EmptyView are virtual (subType 1) over the named source cubes.
    return R"({
  "name": "Shop",
  "dimensions": [
    { "name": "Time", "levels": [ { "name": "Year" } ] },
    { "name": "Store", "levels": [ { "name": "City" } ] },
    { "name": "Broken", "processError": "The data source 'DW' cannot be reached.", "levels": [ { "name": "X" } ] },
    { "name": "Scratch", "isTemporary": true, "levels": [ { "name": "Y" } ] },
    { "name": "Unused", "levels": [ { "name": "Z" } ] }
  ],
  "cubes": [
    { "name": "Both", "subType": 1, "sourceCubes": [ "Sales", "Stock" ], "dimensions": [ "Store" ] },
    { "name": "Sales",
      "dimensions": [ { "shared": "Time" }, { "shared": "Store" }, { "name": "Pay", "levels": [ { "name": "Kind" } ] } ],
      "measures": [ { "name": "Amount" } ] },
    { "name": "Stock", "processError": "Login failed for user 'olap'.",
      "dimensions": [ { "shared": "Store" } ], "measures": [ { "name": "Units" } ] },
    { "name": "Empty", "measures": [ { "name": "Count" } ] },
    { "name": "Plain", "dimensions": [ { "shared": "Time" } ] },
    { "name": "Draft", "isTemporary": true, "dimensions": [ { "shared": "Time" } ], "measures": [ { "name": "D" } ] },
    { "name": "SalesView", "subType": 1, "sourceCubes": [ "Sales" ], "dimensions": [ "Time" ] },
    { "name": "EmptyView", "subType": 1, "sourceCubes": [ "Empty" ] }
  ]
})";
}

QByteArray retailDocument()
{
    return R"({
  "name": "Retail",
  "dimensions": [
    { "name": "Time", "levels": [ { "name": "Year" } ] },
    { "name": "Store", "levels": [ { "name": "City" } ] },
    { "name": "Unused", "levels": [ { "name": "Z" } ] },
    { "name": "Scratch", "isTemporary": true, "levels": [ { "name": "Y" } ] }
  ],
  "cubes": [
    { "name": "Sales", "dimensions": [ { "shared": "Time" }, { "shared": "Store" } ], "measures": [ { "name": "Amount" } ] },
    { "name": "Stock", "dimensions": [ { "shared": "Store" } ], "measures": [ { "name": "Units" } ] },
    { "name": "Café", "dimensions": [ { "shared": "Time" } ], "measures": [ { "name": "Cups" } ] },
    { "name": "Draft", "isTemporary": true, "dimensions": [ { "shared": "Time" } ], "measures": [ { "name": "D" } ] },
    { "name": "Both", "subType": 1, "sourceCubes": [ "Sales", "Stock" ], "dimensions": [ "Store" ] }
  ]
})";
}

QByteArray otherDocument()
{
    // Its only cube's name differs from Shop's Sales only in letter case.
    return R"({ "name": "Other", "cubes": [ { "name": "SALES", "measures": [ { "name": "M" } ] } ] })";
}

std::shared_ptr<olap::OlapDatabase> openDatabase(const QString& server, const QString& database)
{
    // A new server connection on each call, so states are read anew rather than from objects the
    // test already holds.
    auto olapServer = std::make_shared<olap::OlapServer>();
    olapServer->Connect(server);
    return olap::as<olap::OlapDatabase>(olapServer->ChildStores().Item(database));
}

int cubeState(const QString& server, const QString& database, const QString& cube)
{
    return openDatabase(server, database)->ChildStores().Item(cube)->ProcessState();
}

int dimensionState(const QString& server, const QString& database, const QString& dimension)
{
    return openDatabase(server, database)->Dimensions().Item(dimension)->ProcessState();
}

StampClock pinnedClock()
{
    StampClock clock;
    // A fixed time and the US English locale keep every stamp the same from run to run and from
    // machine to machine.
    clock.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    clock.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return clock;
}

QStringList stamped(const QStringList& messages)
{
    QStringList lines;
    for (const QString& message : messages)
        lines.append(stampText + message);
    return lines;
}

QStringList logLines(const QByteArray& bytes)
{
    QStringList lines;
    if (bytes.isEmpty())
        return lines;
    EXPECT_TRUE(bytes.endsWith("\r\n")) << "the log's last line has no CR LF";
    const QList<QByteArray> parts = bytes.split('\n');
    // Splitting on LF leaves an extra final part after the last CR LF, which the loop skips. For
    // example, "a\r\nb\r\n" gives "a\r", "b\r" and "", and so the lines a and b.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        EXPECT_TRUE(parts[i].endsWith('\r')) << "a line ends without CR LF: " << parts[i].constData();
        // Each line loses its CR and is decoded from the ANSI code page.
        lines.append(fromAnsi(parts[i].chopped(parts[i].endsWith('\r') ? 1 : 0)));
    }
    return lines;
}

} // namespace cuberefresh::test
