#pragma once

#include "importlogscan/Globals.h"
#include "importlogscan/frmFindErrorsForm.h"

#include <QString>
#include <memory>

namespace importlogscan {

// The title of the viewer's messages.
QString messageTitle();

// Reads the log into the window: every line into the list (each run of binary-dump lines as one
// marker line), the error count into the label, the error positions to the window, and the first
// error selected. When the log cannot be read to its end, the lines and errors found so far stay,
// the label says the log was not read to its end, and a message names the file. True when the
// whole log was read.
bool ScanLog(const QString& logFile, frmFindErrorsForm& window, Globals& globals);

// Says that the log changed since it was read and, when the user wants it, reads it into the window
// again. True when it was read again.
bool OfferNewScan(frmFindErrorsForm& window, Globals& globals);

struct SearchRun {
    int exitStatus = 0;                          // 0 when all went well
    std::unique_ptr<frmFindErrorsForm> window;   // the viewer, open; none when the run ended at once
};

// The start of the program: takes the log file and the error texts file from the command line (at
// most four arguments), reads the error texts, opens the window and scans the log into it. Without
// a log file, or when the error texts file cannot be read, it shows a message and ends with a
// non-zero status and no window.
SearchRun StartSearch(const QString& commandLine, Globals& globals);

} // namespace importlogscan
