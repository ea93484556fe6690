/*
 * Runs the viewer from start to end. StartSearch reads the command line, loads the error texts
 * when a file is named, opens the window and has ScanLog fill it. ScanLog moves the scan into the
 * window and hands it the count label, the error count and the error positions. When the model
 * notices that the log changed under it, OfferNewScan asks the user and scans again into the same
 * window.
 */
#include "importlogscan/SearchError.h"

#include "importlogscan/CommandLineArgs.h"
#include "importlogscan/ErrorTexts.h"
#include "importlogscan/LogScan.h"
#include "importlogscan/Windows1252.h"

#include "host/BusyCursor.h"
#include "host/MessageBox.h"

#include <QCoreApplication>
#include <QDir>

namespace importlogscan {

namespace {

constexpr int maximumArguments = 4;
constexpr int failureStatus = 1;

QString errorCountText(int count)
{
    return QStringLiteral("Number of Errors found : ") + QString::number(count);
}

// Wraps the rows in an empty first and last element, the layout setErrorLineNrArray expects; rows
// 4 and 9 give "", "4", "9", "".
QStringList errorPositions(const std::vector<int>& errorRows)
{
    QStringList positions;
    positions.reserve(qsizetype(errorRows.size()) + 2);
    positions.append(QString());
    for (int row : errorRows)
        positions.append(QString::number(row));
    positions.append(QString());
    return positions;
}

void showFailure(const QString& what, const QString& path, const QString& reason)
{
    host::msgBox(what + QStringLiteral(" \"") + QDir::toNativeSeparators(path) + QStringLiteral("\" could not be read: ")
                     + reason,
                 host::mb::Critical | host::mb::OkOnly, messageTitle());
}

} // namespace

QString messageTitle()
{
    return QStringLiteral("QuorVYX Modeler output");
}

bool ScanLog(const QString& logFile, frmFindErrorsForm& window, Globals& globals)
{
    bool complete = false;
    QString failure;
    {
        host::BusyCursor busy;
        LogScan scan = scanLogFile(logFile, activeErrorTexts(globals));
        complete = scan.complete;
        failure = scan.failure;
        // Everything wanted from the scan is taken before it is moved into the window. The two
        // blanks leave a margin after the widest line.
        globals.horizontalExtent = window.textWidth(longestShownLine(scan) + QStringLiteral("  "));
        const int errorCount = int(scan.errorRows.size());
        const QStringList positions = errorPositions(scan.errorRows);
        window.setLogLines(std::move(scan), globals.horizontalExtent);
        // Set on every scan, so that a log read again does not keep the count of the one before.
        QString label = errorCountText(errorCount);
        // A log read only in part must not look like a clean one.
        if (!complete)
            label += QStringLiteral(" (log not read to its end)");
        window.setErrorCountText(label);
        window.setErrorCount(errorCount);
        window.setErrorLineNrArray(positions);
        // With no error current yet this selects and shows the first error; with no errors it does
        // nothing.
        window.PrevErrorLineNr();
    }
    // The message comes only after the busy cursor is gone, and the lines read so far stay shown
    // behind it.
    if (!complete)
        showFailure(QStringLiteral("The log file"), logFile, failure);
    return complete;
}

bool OfferNewScan(frmFindErrorsForm& window, Globals& globals)
{
    const int answer = host::msgBox(QStringLiteral("The log file \"") + QDir::toNativeSeparators(globals.logFile)
                                        + QStringLiteral("\" has changed since it was read. Read it again?"),
                                    host::mb::Question | host::mb::YesNo, messageTitle());
    if (answer != host::mb::Yes)
        return false;
    // True even when the new read stops short; ScanLog has already shown its own message for that.
    ScanLog(globals.logFile, window, globals);
    return true;
}

SearchRun StartSearch(const QString& commandLine, Globals& globals)
{
    GetCommandLineArgs(commandLine, globals, maximumArguments);
    if (globals.logFile.isEmpty()) {
        host::msgBox(QStringLiteral("No Searchfile given..."), host::mb::Critical | host::mb::OkOnly, messageTitle());
        // Ends with status 1 and no window, so no event loop is needed.
        return {failureStatus, nullptr};
    }
    if (!globals.errorTextsFile.isEmpty()) {
        QString failure;
        bool loaded = false;
        {
            host::BusyCursor busy;
            loaded = LoadErrorTexts(globals, &failure);
        }
        if (!loaded) {
            showFailure(QStringLiteral("The error texts file"), globals.errorTextsFile, failure);
            return {failureStatus, nullptr};
        }
    }
    SearchRun run;
    run.window = std::make_unique<frmFindErrorsForm>();
    // The queued connection's lambda holds this pointer and a reference to globals, so globals
    // must outlive the window.
    frmFindErrorsForm* window = run.window.get();
    // Asked after the row that noticed the change has been drawn, not while it is.
    QObject::connect(&window->logLines(), &LogLinesModel::logChanged, window,
                     [window, &globals] { OfferNewScan(*window, globals); }, Qt::QueuedConnection);
    run.window->show();
    // Lets pending events, such as showing the window, run before the scan blocks the event loop.
    QCoreApplication::processEvents();
    // A log read only in part still leaves the window open with what was found, but the run's
    // status is 1.
    if (!ScanLog(globals.logFile, *run.window, globals))
        run.exitStatus = failureStatus;
    return run;
}

} // namespace importlogscan
