#pragma once

#include "LogFile.h"
#include "TimeStamp.h"

#include "olap/ByExactName.h"
#include "olap/Olap.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace cuberefresh {

using CubeSelection = std::vector<std::shared_ptr<olap::OlapCube>>;
using DimensionSelection = std::vector<std::shared_ptr<olap::OlapDimension>>;
// The cubes of a selection by their exact names, to ask of many names whether a cube of that name
// is selected.
using SelectedCubeNames = olap::ByExactName<olap::OlapCube>;

// Raised out of a windowed run once the window has stopped it (CloseCubeObj from a handler that
// ran while the run let window events through): the run ends between two lines, never inside a
// processing call.
struct RunCanceled {};

// One processing run over one OLAP database: the selected shared dimensions, then the selected
// regular cubes, then every virtual cube built on a selected cube. Each step becomes a line
// stamped with date and time, in the log file (batch runs: only there) and in the progress window.
// A step that fails is logged and the run goes on with the next one.
class CubeRefreshObj {
public:
    CubeRefreshObj();
    virtual ~CubeRefreshObj();
    CubeRefreshObj(const CubeRefreshObj&) = delete;
    CubeRefreshObj& operator=(const CubeRefreshObj&) = delete;

    // The receiver of the progress lines: any object with a member put_progres_message(message),
    // called by name. May stay empty.
    QObject* progres_window() const { return progres_window_; }
    void set_progres_window(QObject* window) { progres_window_ = window; }

    // The log file's path; empty means no log.
    QString errorfilename() const { return errorfilename_; }
    void set_errorfilename(const QString& path) { errorfilename_ = path; }

    // Ends the log of a run that the user stops: the line "Processing canceled !" and the log is
    // closed. The run then stops at its next line.
    void CloseCubeObj();

    // Processes the selection; false only when the log cannot be opened (nothing is processed).
    // Errors of the OLAP library other than those of the processing calls are not caught.
    bool cube_refresh_selection(const std::shared_ptr<olap::OlapDatabase>& database,
                                const CubeSelection& selected_cubes, const DimensionSelection& selected_dimensions,
                                bool commandline);

    StampClock clock;

    // Whether a step of the run failed: a processing call, or a log line that could not be written.
    bool hadFailures() const { return failures_; }

protected:
    // Appends one line to the open log; false when it cannot be written.
    virtual bool appendToLog(const QString& line);

private:
    bool open_log_file();
    void close_log_file();
    void write_log_line(const QString& line);
    void log_message(const QString& message);
    void process_shared_dimensions(const DimensionSelection& selected_dimensions);
    void process_shared_dimension(const std::shared_ptr<olap::OlapDimension>& dimension);
    void process_cubes(const CubeSelection& selected_cubes);
    void process_cube(const std::shared_ptr<olap::OlapCube>& cube);
    void process_virtual_cubes(const olap::OlapObjectList<olap::OlapStore>& cubes, const CubeSelection& selected_cubes);
    void process_virtual_cube(const std::shared_ptr<olap::OlapCube>& cube, const SelectedCubeNames& selected_cubes);
    // The two tests of the virtual cubes of a selection.
    static bool hasSelectedSourceCube(const std::shared_ptr<olap::OlapCube>& virtualCube,
                                      const SelectedCubeNames& selected_cubes);
    static bool isSelectedCubeName(const QString& name, const SelectedCubeNames& selected_cubes);
    void logProcessError(const char* heading, const QString& name, const host::Error& error);
    // Logs the faults that the OLAP library met without failing the step; they count as no failure.
    void log_warnings();

    std::shared_ptr<olap::OlapDatabase> database_;
    QString errorfilename_;
    QPointer<QObject> progres_window_;
    bool batch_run_ = false;
    bool processed_any_ = false;
    LogFile log_;
    bool failures_ = false;
    bool canceled_ = false;
};

} // namespace cuberefresh
