#include "ExecTask.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <map>
#include <memory>

namespace {

// The processes started and not yet seen to end, by handle. Handles count up from 1 and are never
// reused while the program runs, so a stale handle can never name another process.
struct Children {
    std::map<ProcessHandle, std::unique_ptr<QProcess>> running;
    ProcessHandle lastHandle = 0;
};

Children& children()
{
    static Children instance;
    return instance;
}

} // namespace

ProcessHandle StartHidden(const QString& program, const QStringList& arguments, const QString& outputFile,
                          const QString& workingFolder, const std::optional<QByteArray>& input)
{
    if (program.isEmpty())
        return 0;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (!input)
        process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);
    process->start(program, arguments);
    if (!process->waitForStarted(-1))
        return 0;
    if (input) {
        // Handed over at once: a program that reads its input to the end waits for the close.
        process->write(*input);
        process->waitForBytesWritten(-1);
        process->closeWriteChannel();
    }
    Children& all = children();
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
    if (found == all.running.end()) {
        handle = 0;
        if (exitCode)
            *exitCode = -1;
        return false;
    }
    QProcess& process = *found->second;
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(0))
        return true;
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    all.running.erase(found);
    handle = 0;
    return false;
}

HiddenRunResult RunHidden(const QString& program, const QStringList& arguments, const QString& outputFile,
                          const QString& workingFolder, const std::optional<QByteArray>& input)
{
    HiddenRunResult result;
    ProcessHandle handle = StartHidden(program, arguments, outputFile, workingFolder, input);
    result.started = handle != 0;
    while (IsRunning(handle, &result.exitCode)) {
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    return result;
}
