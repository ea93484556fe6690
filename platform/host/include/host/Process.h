#pragma once

#include <QString>
#include <QStringList>

namespace host {

struct StartResult {
    bool started = false;
    qint64 processId = 0;
    QString error;  // why it did not start
};

// Programs are started by the bytes of their names (see host/NativeNames.h): the program, its
// arguments, its output file and its working folder reach the system as the bytes they name. A
// program named without a slash is looked for along PATH.

// Starts a program by its path with an argument vector, never through a shell, and returns at once;
// the caller keeps nothing of the process.
StartResult startProgram(const QString& program, const QStringList& arguments = {},
                         const QString& workingFolder = {});

struct RunResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString error;
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// Runs a program without a window and waits for its end, looking every 100 milliseconds and
// letting window events run meanwhile. Its standard output and error go to `outputFile` when one
// is named (the file is replaced), else they are dropped.
RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& outputFile = {},
                     const QString& workingFolder = {});

} // namespace host
