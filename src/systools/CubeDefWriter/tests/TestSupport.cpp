/*
 * Gives the export tests their shared setup: a temporary OLAP repository, scoped environment
 * variables, database lookup, progress capture, a wrapper that runs one export, pipe and file
 * reading, and golden-file comparison. OlapRepository points QUORVYX_OLAP_ROOT at its own
 * temporary folder, so write and installTrade must put JSON there before openDatabase connects to
 * a server name. runExport builds the cube and dimension selections and the export-name map from
 * an ExportRequest and hands them to one EXPORT_DSO_DB_TO_TQD_DOC. linesOf splits a document into
 * lines so that expectGolden can name the first line that differs.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace tqdtest {

// Records whether the variable was set at all, so the destructor can tell an empty value from an
// unset variable.
OlapRepository::OlapRepository()
    : previous_(qgetenv("QUORVYX_OLAP_ROOT")), hadPrevious_(qEnvironmentVariableIsSet("QUORVYX_OLAP_ROOT"))
{
    qputenv("QUORVYX_OLAP_ROOT", QFile::encodeName(dir_.path()));
}

OlapRepository::~OlapRepository()
{
    // Puts back the earlier value, or removes the variable if it did not exist before.
    if (hadPrevious_)
        qputenv("QUORVYX_OLAP_ROOT", previous_);
    else
        qunsetenv("QUORVYX_OLAP_ROOT");
}

void OlapRepository::write(const QString& server, const QString& fileName, const QByteArray& json)
{
    // Makes one folder per server name under the root; mkpath also succeeds when the folder
    // already exists.
    QDir(dir_.path()).mkpath(server);
    writeFile(QDir(dir_.path()).filePath(server + QLatin1Char('/') + fileName), json);
}

void OlapRepository::installTrade(const QString& server)
{
    // CUBEDEFWRITER_FIXTURES is a path fixed at build time; the fixture is copied as trade.json
    // for the given server.
    write(server, QStringLiteral("trade.json"), readFile(QStringLiteral(CUBEDEFWRITER_FIXTURES "/trade.json")));
}

// Keeps the same previous-value record as OlapRepository, for any variable name.
ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : name_(name), previous_(qgetenv(name)), hadPrevious_(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (hadPrevious_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}

std::shared_ptr<olap::OlapDatabase> openDatabase(const QString& server, const QString& database)
{
    olap::OlapServer olapServer;
    // Connects by server name, which is resolved under the root that OlapRepository set.
    olapServer.Connect(server);
    return olap::as<olap::OlapDatabase>(olapServer.ChildStores().Item(database));
}

QVariant RecordingProgress::callByName(const QString& member, const QVariantList& arguments)
{
    // The member name is matched without regard to case and only with exactly one argument; every
    // other call is recorded by name in otherCalls.
    if (member.compare(QLatin1String("put_progres_message"), Qt::CaseInsensitive) == 0 && arguments.size() == 1)
        lines.append(arguments.first().toString());
    else
        otherCalls.append(member);
    return {};
}

std::shared_ptr<tqd::ExportNames> exportNamesOf(const olap::OlapDatabase& database,
                                                const QList<QPair<QString, QString>>& changes)
{
    auto names = std::make_shared<tqd::ExportNames>();
    // Every regular cube is first mapped to its own name; the requested changes are added after
    // these entries.
    for (const auto& cube : tqd::ListRegularCubes(database))
        names->Add(cube->Name(), cube->Name());
    for (const auto& [cube, exportName] : changes)
        names->Add(cube, exportName);
    return names;
}

tqd::CubeSelection cubesNamed(const olap::OlapDatabase& database, const QStringList& names)
{
    tqd::CubeSelection cubes;
    for (const QString& name : names)
        cubes.push_back(olap::as<olap::OlapCube>(database.ChildStores().Item(name)));
    return cubes;
}

tqd::DimensionSelection dimensionsNamed(const olap::OlapDatabase& database, const QStringList& names)
{
    tqd::DimensionSelection dimensions;
    for (const QString& name : names)
        dimensions.push_back(database.Dimensions().Item(name));
    return dimensions;
}

bool runExport(const std::shared_ptr<olap::OlapDatabase>& database, const ExportRequest& request, const QString& file,
               RecordingProgress* progress, tqd::EXPORT_DSO_DB_TO_TQD_DOC* writer)
{
    tqd::EXPORT_DSO_DB_TO_TQD_DOC own;
    // A writer passed in by the caller is used, so its state can be checked afterwards; otherwise
    // the local one is used.
    tqd::EXPORT_DSO_DB_TO_TQD_DOC& export_ = writer ? *writer : own;
    export_.set_tqd_document_file_name(file);
    export_.set_export_role_groups_and_users(request.users);
    export_.set_export_partitions(request.partitions);
    export_.set_From_Pattern(request.fromPattern);
    export_.set_To_Pattern(request.toPattern);
    // progress may be nullptr, as in the pipe test.
    export_.set_progres_window(progress);
    export_.altCubeNames = exportNamesOf(*database, request.exportNames);
    return export_.export_cube_selection(database, cubesNamed(*database, request.cubes),
                                         dimensionsNamed(*database, request.dimensions));
}

QByteArray readThroughPipe(const QString& path, const std::function<void()>& write)
{
    // Creates the FIFO with owner read and write permission; a failure is recorded but the
    // function goes on.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << qPrintable(path);
    QByteArray received;
    // Opening a FIFO for reading waits until a writer opens it, and readAll returns only when the
    // writer closes it, so the reader must run on its own thread, started before write().
    std::thread reader([&] {
        QFile end(path);
        if (end.open(QIODevice::ReadOnly))
            received = end.readAll();
    });
    write();
    // Joins before returning, so received is complete and the thread no longer uses the references
    // it captured.
    reader.join();
    return received;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A failed open is recorded as a test failure, and whatever readAll returns is passed back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

QString goldenPath(const QString& name)
{
    return QStringLiteral(CUBEDEFWRITER_GOLDEN "/") + name;
}

void expectGolden(const QByteArray& written, const QString& golden)
{
    const QByteArray expected = readFile(goldenPath(golden));
    if (written == expected)
        return;
    // The written document is saved as actual-<golden> in the working folder, so it can be
    // compared with the golden file by hand.
    const QString actual = QDir::current().filePath(QStringLiteral("actual-") + golden);
    writeFile(actual, written);
    const QList<QByteArray> a = linesOf(written), b = linesOf(expected);
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    // QList::value returns an empty line past the end, so a document that is shorter but otherwise
    // the same still prints safely.
    ADD_FAILURE() << "the document differs from " << qPrintable(golden) << " from line " << line + 1
                  << "; written to " << qPrintable(actual) << "\nwritten:  " << a.value(line).constData()
                  << "\nexpected: " << b.value(line).constData();
}

QList<QByteArray> linesOf(const QByteArray& document)
{
    // For example, "a\r\nb\r\n" splits into "a\r", "b\r" and an empty last piece; the empty piece
    // is dropped and the carriage returns are removed, giving "a" and "b".
    QList<QByteArray> lines = document.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace tqdtest
