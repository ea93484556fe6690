#pragma once

#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"
#include "cubedefwriter/ProgressWindow.h"

#include "olap/Olap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tqdtest {

// An OLAP repository root in a temporary folder, named by QUORVYX_OLAP_ROOT while it lives.
class OlapRepository {
public:
    OlapRepository();
    ~OlapRepository();
    OlapRepository(const OlapRepository&) = delete;
    OlapRepository& operator=(const OlapRepository&) = delete;

    QString root() const { return dir_.path(); }
    // Writes a database document into the server's folder.
    void write(const QString& server, const QString& fileName, const QByteArray& json);
    // The test database "Trade & Café" (tests/fixtures/trade.json) on the server.
    void installTrade(const QString& server);

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Sets an environment variable while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray previous_;
    bool hadPrevious_;
};

std::shared_ptr<olap::OlapDatabase> openDatabase(const QString& server, const QString& database);

// Records the progress lines a writer sends by name.
class RecordingProgress : public tqd::ProgressWindow {
public:
    QVariant callByName(const QString& member, const QVariantList& arguments) override;
    QStringList lines;
    QStringList otherCalls;
};

// What an export writes, given the names of the selected cubes and dimensions.
struct ExportRequest {
    QStringList cubes;
    QStringList dimensions;
    bool users = true;
    bool partitions = true;
    // Export names differing from the cube names; every regular cube gets an entry.
    QList<QPair<QString, QString>> exportNames;
    QString fromPattern;
    QString toPattern;
};

// The export names the wizard gives: every regular cube under its own name, then the changes.
std::shared_ptr<tqd::ExportNames> exportNamesOf(const olap::OlapDatabase& database,
                                                const QList<QPair<QString, QString>>& changes);

tqd::CubeSelection cubesNamed(const olap::OlapDatabase& database, const QStringList& names);
tqd::DimensionSelection dimensionsNamed(const olap::OlapDatabase& database, const QStringList& names);

// Runs the writer for the request into the file; returns its result.
bool runExport(const std::shared_ptr<olap::OlapDatabase>& database, const ExportRequest& request, const QString& file,
               RecordingProgress* progress = nullptr, tqd::EXPORT_DSO_DB_TO_TQD_DOC* writer = nullptr);

QByteArray readFile(const QString& path);
// Makes a named pipe at `path`, runs `write` and returns all it wrote into the pipe.
QByteArray readThroughPipe(const QString& path, const std::function<void()>& write);
void writeFile(const QString& path, const QByteArray& content);
QString goldenPath(const QString& name);
// Compares with the golden document; on a difference the document written is kept beside the
// test program for a look with diff.
void expectGolden(const QByteArray& written, const QString& golden);

// The lines of a document, without their CR LF.
QList<QByteArray> linesOf(const QByteArray& document);

} // namespace tqdtest
