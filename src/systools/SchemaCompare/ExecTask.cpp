/*
 * Starts child programs through host::Program and keeps the ones still running in one process-wide
 * map, keyed by handles counted up from 1. StartHidden files a started program under a new handle,
 * and IsRunning polls it, removing the entry once it has ended. RunHidden runs one program to its
 * end without storing it.
 */
#include "ExecTask.h"

#include "host/Process.h"

#include <map>
#include <memory>

namespace {

// The processes started and not yet seen to end, by handle. Handles count up from 1 and are never
// reused while the program runs, so a stale handle can never name another process.
struct Children {
    std::map<ProcessHandle, std::unique_ptr<host::Program>> running;
    ProcessHandle lastHandle = 0;
};

Children& children()
{
    static Children instance;
    return instance;
}

host::ProgramChannels channels(const QString& outputFile, const QString& workingFolder,
                               const std::optional<QByteArray>& input)
{
    return host::ProgramChannels{outputFile, input, workingFolder};
}

int exitCodeOf(const host::RunResult& result)
{
    // A program that never started or crashed yields -1, so callers cannot mistake it for a real
    // exit code.
    return result.started && !result.crashed ? result.exitCode : -1;
}

} // namespace

ProcessHandle StartHidden(const QString& program, const QStringList& arguments, const QString& outputFile,
                          const QString& workingFolder, const std::optional<QByteArray>& input)
{
    if (program.isEmpty())
        return 0;
    auto process =
        std::make_unique<host::Program>(program, arguments, channels(outputFile, workingFolder, input));
    if (!process->result().started)
        return 0;
    Children& all = children();
    // Pre-increment makes the first handle 1, which keeps 0 free to mean "none".
    const ProcessHandle handle = ++all.lastHandle;
    all.running.emplace(handle, std::move(process));
    return handle;
}

bool IsRunning(ProcessHandle& handle, int* exitCode)
{
    if (handle == 0)
        return false;
    Children& all = children();
    const auto found = all.running.find(handle);
    // A handle absent from the map, already forgotten or never issued, is reported as ended
    // abnormally: cleared, with exit code -1.
    if (found == all.running.end()) {
        handle = 0;
        if (exitCode)
            *exitCode = -1;
        return false;
    }
    host::Program& process = *found->second;
    if (!process.ended())
        return true;
    if (exitCode)
        *exitCode = exitCodeOf(process.result());
    // Erasing destroys the host::Program, and clearing the caller's handle makes any later call
    // answer False at once.
    all.running.erase(found);
    handle = 0;
    return false;
}

HiddenRunResult RunHidden(const QString& program, const QStringList& arguments, const QString& outputFile,
                          const QString& workingFolder, const std::optional<QByteArray>& input)
{
    if (program.isEmpty())
        return {};
    host::Program process(program, arguments, channels(outputFile, workingFolder, input));
    const host::RunResult& run = process.wait();
    return HiddenRunResult{run.started, exitCodeOf(run)};
}
