#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Child processes of the comparison program (idba, diff): started without a window, with an
// argument vector and never through a shell, their printed output going to a file.

// The handle of a started process; 0 means none (the start failed, or the process has ended).
using ProcessHandle = std::int32_t;

// Starts a program hidden. Its standard output and error go to outputFile when one is named (the
// file is replaced), else they are dropped. workingFolder empty: this process's current folder.
// input, when given, is written to the program's standard input, which is then closed (a secret
// goes this way, never in the arguments); without it standard input is empty.
// Returns the process's handle, or 0 when it could not be started.
ProcessHandle StartHidden(const QString& program, const QStringList& arguments,
                          const QString& outputFile = {}, const QString& workingFolder = {},
                          const std::optional<QByteArray>& input = std::nullopt);

// True while the process runs. Once it has ended, forgets it, sets the handle to 0 and answers
// False; exitCode (when given) then receives its exit code, or -1 when it did not end normally.
// Handle 0 answers False at once.
bool IsRunning(ProcessHandle& handle, int* exitCode = nullptr);

struct HiddenRunResult {
    bool started = false;
    int exitCode = -1; // -1 when the program did not start or did not end normally
};

// Starts a program hidden and waits for its end, looking every 100 milliseconds and letting window
// events run meanwhile. A program that could not start counts as ended at once.
HiddenRunResult RunHidden(const QString& program, const QStringList& arguments,
                          const QString& outputFile = {}, const QString& workingFolder = {},
                          const std::optional<QByteArray>& input = std::nullopt);
