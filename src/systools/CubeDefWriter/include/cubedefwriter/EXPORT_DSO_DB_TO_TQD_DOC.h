#pragma once

#include "cubedefwriter/ExportNames.h"
#include "cubedefwriter/ProgressWindow.h"
#include "cubedefwriter/SelectionRules.h"

#include "olap/Olap.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace tqd {

class DocumentFile;

// Writes the definitions of an OLAP database's selected cubes and dimensions to a TQD document,
// the exchange file of the import program, and optionally replaces a text in every line of the
// finished document. One object serves one export: the caller sets its properties, calls
// export_cube_selection once and releases it.
//
// The document is built in a new file beside the target and takes the target's place only when
// it is complete, so that a failed export never leaves a half-written document or destroys the
// one that was there.
class EXPORT_DSO_DB_TO_TQD_DOC {
public:
    EXPORT_DSO_DB_TO_TQD_DOC();
    ~EXPORT_DSO_DB_TO_TQD_DOC();
    EXPORT_DSO_DB_TO_TQD_DOC(const EXPORT_DSO_DB_TO_TQD_DOC&) = delete;
    EXPORT_DSO_DB_TO_TQD_DOC& operator=(const EXPORT_DSO_DB_TO_TQD_DOC&) = delete;

    // Export names by the cubes' server names; there is none until the caller sets it. It must
    // hold every cube the document can name.
    std::shared_ptr<ExportNames> altCubeNames;

    // The outcome of the pattern rewrite: false and the failing step's text after a failure
    // (false and empty in a new object as well).
    bool succeeded() const { return succeeded_; }
    QString last_error() const { return last_error_; }
    void set_succeeded(bool value) { succeeded_ = value; }
    void set_last_error(const QString& value) { last_error_ = value; }

    // The text replaced in every line of the finished document, and its replacement; an empty
    // From_Pattern means no rewrite.
    void set_From_Pattern(const QString& value) { From_Pattern_ = value; }
    void set_To_Pattern(const QString& value) { To_Pattern_ = value; }

    QString tqd_document_file_name() const { return tqd_document_file_name_; }
    // Held for the caller; the export uses the database object it is given.
    QString database_name() const { return database_name_; }
    bool export_role_groups_and_users() const { return export_role_groups_and_users_; }
    // Held for the caller.
    QString machine_name() const { return machine_name_; }
    // The receiver of the progress lines; none means no progress output. Not owned.
    ProgressWindow* progres_window() const { return progres_window_; }
    void set_tqd_document_file_name(const QString& value) { tqd_document_file_name_ = value; }
    void set_database_name(const QString& value) { database_name_ = value; }
    void set_export_role_groups_and_users(bool value) { export_role_groups_and_users_ = value; }
    bool export_partitions() const { return export_partitions_; }
    void set_export_partitions(bool value) { export_partitions_ = value; }
    void set_machine_name(const QString& value) { machine_name_ = value; }
    void set_progres_window(ProgressWindow* value) { progres_window_ = value; }

    // Writes the document: true when it was written; false when its file could not be opened
    // (after a message box saying so) or when the pattern rewrite failed (after a progress line
    // with the failing step's text, which last_error keeps). An error of the OLAP server or a
    // cube without an export name is raised to the caller. Whenever the export fails, the
    // document file is left as it was before.
    bool export_cube_selection(const std::shared_ptr<olap::OlapDatabase>& database, const CubeSelection& cubes,
                               const DimensionSelection& dimensions);

    QString getFirstObjectOfQuery(const QString& query) const;

private:
    void WriteProgress(const QString& text);
    bool OpenDocument();
    void CloseDocument();
    // Commits a document file and hands what the user should know of it to the progress window.
    bool commitDocument(DocumentFile& file);
    // Rewrites the finished document into the document file; false, with last_error set, when a
    // step failed, and the file is then left as it was.
    bool RewriteDocument(const QString& fromPattern, const QString& toPattern);

    // Depth of the next line, and its indentation of one TAB per level.
    void resetDepth() { depth_ = 0; }
    void increaseDepth() { ++depth_; }
    void decreaseDepth() { --depth_; }
    QString Indentation() const;
    void writeLine(const QString& tag);

    // The element writers, in document order.
    void writeLibrary(const DimensionSelection& dimensions);
    void writeDataSources();
    void writeDataSource();
    void writeSharedDimensions(const DimensionSelection& dimensions);
    void writeSharedDimension(const std::shared_ptr<olap::OlapDatabaseDimension>& dimension);
    void writeVirtualDimensions();
    void writeVirtualDimension(const olap::OlapDatabaseDimension& dimension);
    void writeLevels(const olap::OlapObjectList<olap::OlapLevel>& levels);
    void writeLevel(const olap::OlapLevel& level);
    void writeMemberProperties(const olap::OlapObjectList<olap::OlapMemberProperty>& properties);
    void writeRoles();
    void writeRole();
    void writeCubes(const CubeSelection& cubes);
    void writeCube();
    void writeCubeDimensions(const olap::OlapObjectList<olap::OlapDimension>& dimensions);
    void writeCubeDimensionReference(const olap::OlapDimension& dimension);
    void writeCubeDimension(const olap::OlapDimension& dimension);
    void writeCubeMeasures(const olap::OlapObjectList<olap::OlapMeasure>& measures);
    void writeCubeCalculatedMembers(const olap::OlapObjectList<olap::OlapCommand>& commands);
    void writeCubePartitions(const olap::OlapObjectList<olap::OlapStore>& partitions);
    void writeCubePartition(const olap::OlapPartition& partition);
    void writePartitionDimensions(const olap::OlapObjectList<olap::OlapDimension>& dimensions);
    void writeCubeRoles(const olap::OlapObjectList<olap::OlapRole>& roles);
    void writeVirtualCubes();
    void writeVirtualCube(const olap::OlapStore& virtualCube);

    const ExportNames& exportNames() const;

    bool succeeded_ = false;
    QString last_error_;
    QString From_Pattern_;
    QString To_Pattern_;
    QString tqd_document_file_name_;
    QString database_name_;
    bool export_role_groups_and_users_ = false;
    bool export_partitions_ = false;
    QString machine_name_;
    ProgressWindow* progres_window_ = nullptr;

    std::int16_t depth_ = 0;
    std::shared_ptr<olap::OlapDatabase> database_;
    olap::OlapObjectList<olap::OlapStore> cubeList_;
    olap::OlapObjectList<olap::OlapDataSource> dataSourceList_;
    olap::OlapObjectList<olap::OlapDimension> dimensionList_;
    olap::OlapObjectList<olap::OlapRole> roleList_;
    std::shared_ptr<olap::OlapCube> currentCube_;
    std::shared_ptr<olap::OlapDataSource> currentDataSource_;
    std::shared_ptr<olap::OlapRole> currentRole_;
    std::optional<SelectedNames> selectedCubeNames_;
    std::optional<SelectedNames> selectedDimensionNames_;
    std::unique_ptr<DocumentFile> document_;
    QByteArray lineBuffer_;
    // With a pattern to replace, the finished document waits here for its rewrite.
    QByteArray finished_;
    bool rewriting() const { return !From_Pattern_.isEmpty(); }
};

} // namespace tqd
