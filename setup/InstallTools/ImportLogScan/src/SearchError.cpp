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
        globals.horizontalExtent = window.textWidth(fromWindows1252(scan.longestLine) + QStringLiteral("  "));
        const int errorCount = int(scan.errorRows.size());
        const QStringList positions = errorPositions(scan.errorRows);
        window.setLogLines(std::move(scan), globals.horizontalExtent);
        if (errorCount > 0 || !complete) {
            QString label = errorCountText(errorCount);
            // A log read only in part must not look like a clean one.
            if (!complete)
                label += QStringLiteral(" (log not read to its end)");
            window.setErrorCountText(label);
        }
        window.setErrorCount(errorCount);
        window.setErrorLineNrArray(positions);
        window.PrevErrorLineNr();
    }
    if (!complete)
        showFailure(QStringLiteral("The log file"), logFile, failure);
    return complete;
}

SearchRun StartSearch(const QString& commandLine, Globals& globals)
{
    GetCommandLineArgs(commandLine, globals, maximumArguments);
    if (globals.logFile.isEmpty()) {
        host::msgBox(QStringLiteral("No Searchfile given..."), host::mb::Critical | host::mb::OkOnly, messageTitle());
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
    run.window->show();
    QCoreApplication::processEvents();
    if (!ScanLog(globals.logFile, *run.window, globals))
        run.exitStatus = failureStatus;
    return run;
}

} // namespace importlogscan
