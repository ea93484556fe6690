/*
 * Runs one processing pass over one OLAP database: cube_refresh_selection opens the log when a
 * path is set, then processes the selected shared dimensions, the selected regular cubes, and the
 * virtual cubes built on a selected cube, in that order. Every step's line goes through
 * log_message, which stamps it and writes it to the log; in a windowed run it also lets window
 * events run, checks the flag that CloseCubeObj sets, and passes the line to the progress window
 * by name. A failing processing call is logged, marks failures_, and the run goes on with the next
 * step.
 */
#include "CubeRefreshObj.h"

#include "ByName.h"
#include "Messages.h"

#include <QCoreApplication>

namespace cuberefresh {

namespace {

QString quoted(const char* text, const QString& name)
{
    // The opening text carries its own quote, so quoted("Processing cube '", "Sales") gives
    // "Processing cube 'Sales'".
    return QString::fromLatin1(text) + name + QLatin1Char('\'');
}

} // namespace

CubeRefreshObj::CubeRefreshObj() = default;

CubeRefreshObj::~CubeRefreshObj() = default;

void CubeRefreshObj::CloseCubeObj()
{
    // The flag is set first so that the run, at its next log_message, throws RunCanceled; the
    // cancel line is written only while the log is still open.
    canceled_ = true;
    if (!errorfilename_.isEmpty() && log_.isOpen()) {
        write_log_line(QStringLiteral("Processing canceled !"));
        close_log_file();
    }
}

bool CubeRefreshObj::cube_refresh_selection(const std::shared_ptr<olap::OlapDatabase>& database,
                                            const CubeSelection& selected_cubes,
                                            const DimensionSelection& selected_dimensions, bool commandline)
{
    // batch_run_ is only ever set here, never cleared, so every later run of this object also logs
    // only to the file.
    if (commandline)
        batch_run_ = true;
    // On a failed open, false returns before database_ is set and before any step runs.
    if (!errorfilename_.isEmpty() && !open_log_file())
        return false;
    database_ = database;
    try {
        // Reset for each run, so "Nothing to process" speaks only of this run.
        processed_any_ = false;
        log_message(quoted("Processing database '", database->Name()));
        process_shared_dimensions(selected_dimensions);
        process_cubes(selected_cubes);
        // Goes over every child store of the database, not only the selection;
        // process_virtual_cubes keeps those built on a selected cube.
        process_virtual_cubes(database->ChildStores(), selected_cubes);
        if (!processed_any_)
            log_message(QStringLiteral("Nothing to process"));
        log_message(QStringLiteral("Processing cubes and dimensions finished"));
    } catch (...) {
        // A cancelled run or an error of the OLAP library ends the run here; the log keeps
        // what was written.
        close_log_file();
        // The caller receives the same RunCanceled or library error after the log is closed.
        throw;
    }
    if (!errorfilename_.isEmpty())
        close_log_file();
    return true;
}

bool CubeRefreshObj::open_log_file()
{
    // The log counts as open only when a first line " " can also be written; either failure closes
    // it and shows the path and the error text.
    if (log_.open(errorfilename_) && log_.writeLine(QStringLiteral(" ")))
        return true;
    const QString description = log_.errorString();
    log_.close();
    showMessage(quoted("Unable to write to file '", errorfilename_));
    showMessage(description);
    return false;
}

void CubeRefreshObj::close_log_file()
{
    log_.close();
}

bool CubeRefreshObj::appendToLog(const QString& line)
{
    return log_.writeLine(line);
}

void CubeRefreshObj::write_log_line(const QString& line)
{
    if (appendToLog(line))
        return;
    failures_ = true;
    showMessage(quoted("Unable to write to file '", errorfilename_));
    showMessage(line);
}

void CubeRefreshObj::log_message(const QString& message)
{
    // A batch run only writes the line: no event processing, no cancel check, no progress window.
    const QString line = clock.stamp(message);
    if (batch_run_) {
        write_log_line(line);
        return;
    }
    // Let the window repaint and serve its Cancel button between two steps.
    QCoreApplication::processEvents();
    // The processEvents call above may run the Cancel handler, which calls CloseCubeObj; this
    // check turns that into RunCanceled, so the run stops between lines and never inside a Process
    // call.
    if (canceled_)
        throw RunCanceled{};
    if (progres_window_)
        callByName(progres_window_, QStringLiteral("put_progres_message"), {line});
    if (!errorfilename_.isEmpty())
        write_log_line(line);
}

void CubeRefreshObj::process_shared_dimensions(const DimensionSelection& selected_dimensions)
{
    bool headed = false;
    for (const auto& dimension : selected_dimensions) {
        const bool shared = dimension->valueByName(QStringLiteral("IsShared")).toBool();
        const bool temporary = dimension->valueByName(QStringLiteral("IsTemporary")).toBool();
        // Only shared dimensions that are not temporary are processed; the heading line is written
        // before the first such one, and never when there is none.
        if (!shared || temporary)
            continue;
        if (!headed) {
            log_message(QStringLiteral("Processing shared dimensions"));
            headed = true;
        }
        process_shared_dimension(dimension);
    }
}

void CubeRefreshObj::process_shared_dimension(const std::shared_ptr<olap::OlapDimension>& dimension)
{
    const auto databaseDimension = olap::as<olap::OlapDatabaseDimension>(dimension);
    const QString name = databaseDimension->valueByName(QStringLiteral("name")).toString();
    log_message(quoted("Processing shared dimension '", name));
    processed_any_ = true;
    try {
        databaseDimension->Process(olap::ProcessFull);
    } catch (const host::Error& error) {
        logProcessError("Error during processing dimension '", name, error);
    }
    log_warnings();
}

void CubeRefreshObj::process_cubes(const CubeSelection& selected_cubes)
{
    bool headed = false;
    for (const auto& cube : selected_cubes) {
        // Only cubes with SubType 0 that are not temporary are processed here; SubType 1 cubes are
        // handled by process_virtual_cubes.
        if (cube->SubType() != 0 || cube->IsTemporary())
            continue;
        if (!headed) {
            log_message(QStringLiteral("Processing cubes"));
            headed = true;
        }
        process_cube(cube);
    }
}

void CubeRefreshObj::process_cube(const std::shared_ptr<olap::OlapCube>& cube)
{
    const QString name = cube->Name();
    log_message(quoted("Processing cube '", name));
    processed_any_ = true;
    // A cube without dimensions or measures still counts as processed, but Process is not called
    // and no failure is recorded.
    if (cube->Dimensions().Count() == 0) {
        log_message(QStringLiteral("Cube does not have dimensions"));
        return;
    }
    if (cube->Measures().Count() == 0) {
        log_message(QStringLiteral("Cube does not have measures"));
        return;
    }
    try {
        cube->Process(olap::ProcessFull);
    } catch (const host::Error& error) {
        logProcessError("Error during processing cube '", name, error);
    }
    log_warnings();
}

void CubeRefreshObj::process_virtual_cubes(const olap::OlapObjectList<olap::OlapStore>& cubes,
                                           const CubeSelection& selected_cubes)
{
    // The selection's names are gathered once for all the virtual cubes' source cubes.
    const SelectedCubeNames selected(selected_cubes);
    // The list is 1-based: Item(1) through Item(Count()).
    for (int i = 1; i <= cubes.Count(); ++i) {
        const auto cube = olap::as<olap::OlapCube>(cubes.Item(i));
        if (cube->SubType() == 1)
            process_virtual_cube(cube, selected);
    }
}

void CubeRefreshObj::process_virtual_cube(const std::shared_ptr<olap::OlapCube>& cube,
                                          const SelectedCubeNames& selected_cubes)
{
    // Skipped unless one of its child stores' names is a selected name; e.g. with sources A and B
    // and the selection {B}, it is processed once.
    if (!hasSelectedSourceCube(cube, selected_cubes))
        return;
    const QString name = cube->Name();
    log_message(quoted("Processing virtual cube '", name));
    processed_any_ = true;
    try {
        cube->Process(olap::ProcessDefault);
    } catch (const host::Error& error) {
        logProcessError("Error during processing virtual cube '", name, error);
    }
    log_warnings();
}

bool CubeRefreshObj::hasSelectedSourceCube(const std::shared_ptr<olap::OlapCube>& virtualCube,
                                           const SelectedCubeNames& selected_cubes)
{
    for (const auto& source : virtualCube->ChildStores()) {
        if (isSelectedCubeName(source->Name(), selected_cubes))
            return true;
    }
    return false;
}

bool CubeRefreshObj::isSelectedCubeName(const QString& name, const SelectedCubeNames& selected_cubes)
{
    return selected_cubes.contains(name);
}

void CubeRefreshObj::log_warnings()
{
    // What the library met in the upkeep of its files is told, but the step it met it in stands.
    for (const olap::OlapError& warning : database_->takeWarnings())
        log_message(warning.description() + QLatin1Char(' ') + warning.source());
}

void CubeRefreshObj::logProcessError(const char* heading, const QString& name, const host::Error& error)
{
    // Set before logging, so hadFailures stays true even when the next log_message throws
    // RunCanceled.
    failures_ = true;
    log_message(quoted(heading, name));
    log_message(error.description() + QLatin1Char(' ') + error.source());
}

} // namespace cuberefresh
