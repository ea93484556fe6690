#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"

#include "cubedefwriter/CodePage.h"
#include "cubedefwriter/DocumentFile.h"
#include "cubedefwriter/NameMapping.h"
#include "cubedefwriter/ValueForms.h"

#include "host/Error.h"
#include "host/MessageBox.h"


namespace tqd {

namespace {

const QString writerSource = QStringLiteral("EXPORT_DSO_DB_TO_TQD_DOC");

host::Error writeFailure(const DocumentFile& file)
{
    return host::Error(static_cast<std::uint32_t>(file.error()),
                       QStringLiteral("Error in writing to file %1 %2").arg(file.failedFile(), file.errorString()),
                       writerSource);
}

} // namespace

EXPORT_DSO_DB_TO_TQD_DOC::EXPORT_DSO_DB_TO_TQD_DOC() = default;
EXPORT_DSO_DB_TO_TQD_DOC::~EXPORT_DSO_DB_TO_TQD_DOC() = default;

QString EXPORT_DSO_DB_TO_TQD_DOC::getFirstObjectOfQuery(const QString& query) const
{
    return tqd::getFirstObjectOfQuery(query);
}

void EXPORT_DSO_DB_TO_TQD_DOC::WriteProgress(const QString& text)
{
    if (progres_window_)
        progres_window_->callByName(QStringLiteral("put_progres_message"), {text});
}

bool EXPORT_DSO_DB_TO_TQD_DOC::OpenDocument()
{
    WriteProgress(QStringLiteral("Opening tqd document file '") + tqd_document_file_name_ + QLatin1Char('\''));
    auto file = std::make_unique<DocumentFile>(tqd_document_file_name_);
    if (!file->open()) {
        host::msgBox(QStringLiteral("Unable to open file '") + tqd_document_file_name_ + QLatin1Char('\''),
                     host::mb::OkOnly);
        return false;
    }
    document_ = std::move(file);
    return true;
}

void EXPORT_DSO_DB_TO_TQD_DOC::CloseDocument()
{
    std::unique_ptr<DocumentFile> file = std::move(document_);
    if (!commitDocument(*file))
        throw writeFailure(*file);
}

bool EXPORT_DSO_DB_TO_TQD_DOC::commitDocument(DocumentFile& file)
{
    const bool committed = file.commit();
    if (!file.notice().isEmpty())
        WriteProgress(file.notice());
    return committed;
}

QString EXPORT_DSO_DB_TO_TQD_DOC::Indentation() const
{
    return QString(depth_ > 0 ? depth_ : 0, QLatin1Char('\t'));
}

void EXPORT_DSO_DB_TO_TQD_DOC::writeLine(const QString& tag)
{
    // One buffer serves every line: a document has hundreds of thousands.
    QByteArray& line = lineBuffer_;
    line.truncate(0);  // keeps the buffer
    appendWindows1252(line, Indentation());
    appendWindows1252(line, tag);
    line.append("\r\n");
    // A document to be rewritten is gathered whole first: the target receives only the rewritten one.
    if (rewriting())
        finished_.append(line);
    else if (!document_->write(line))
        throw writeFailure(*document_);
}

const ExportNames& EXPORT_DSO_DB_TO_TQD_DOC::exportNames() const
{
    static const ExportNames none;
    return altCubeNames ? *altCubeNames : none;
}

bool EXPORT_DSO_DB_TO_TQD_DOC::export_cube_selection(const std::shared_ptr<olap::OlapDatabase>& database,
                                                     const CubeSelection& cubes, const DimensionSelection& dimensions)
{
    database_ = database;
    selectedDimensionNames_.emplace(dimensions);
    selectedCubeNames_.emplace(cubes);
    if (!OpenDocument())
        return false;
    finished_.clear();
    try {
        resetDepth();
        writeLine(QStringLiteral("<!DOCTYPE database SYSTEM \"./tqd.dtd\">"));
        WriteProgress(QStringLiteral("Exporting database '") + database->Name() + QLatin1Char('\''));
        writeLine(QStringLiteral("<database version=\"%1\" name=\"%2\" description=\"%3\">")
                      .arg(EscapeAttribute(QStringLiteral("1.0.1073")), EscapeAttribute(database->Name()),
                           EscapeAttribute(database->Description())));
        increaseDepth();
        writeLibrary(dimensions);
        cubeList_ = database->ChildStores();
        writeCubes(cubes);
        writeVirtualCubes();
        decreaseDepth();
        writeLine(QStringLiteral("</database>"));
        if (!rewriting())
            CloseDocument();
    } catch (...) {
        // The new document is dropped; the file keeps what it held before the export.
        document_.reset();
        finished_.clear();
        throw;
    }
    // The user asked for a document without the pattern: one that still holds it is not the
    // document asked for, so a failed rewrite fails the export and the file keeps what it held.
    if (rewriting() && !RewriteDocument(From_Pattern_, To_Pattern_)) {
        document_.reset();
        WriteProgress(last_error_);
        return false;
    }
    WriteProgress(QStringLiteral("Done"));
    return true;
}

} // namespace tqd
