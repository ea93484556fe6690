#pragma once

#include "host/NativeNames.h"

#include <QString>

namespace cuberefresh {

// The processing log: a text file that runs append their lines to, each line in the ANSI code
// page and ended by CR LF. It is opened for appending and created when absent, never truncated, so
// the lines of earlier runs stay. Lines go to the disk as they are written (no buffer), so a run
// that ends abruptly keeps every line it wrote, and a line that cannot be written is reported at
// once instead of with a later one.
class LogFile {
public:
    bool open(const QString& path);
    bool writeLine(const QString& line);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    // Why the last open or write failed.
    QString errorString() const { return file_.errorString(); }

    // Opens the file, appends one line and closes it again.
    static bool appendLine(const QString& path, const QString& line, QString* error = nullptr);
    // Opens the file for appending (creating it when absent) and closes it again at once.
    static bool canAppend(const QString& path);

private:
    host::NativeFile file_;
};

} // namespace cuberefresh
