#include "host/Process.h"

#include <QCoreApplication>
#include <QProcess>

namespace host {

StartResult startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    StartResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    result.started = process.startDetached(&result.processId);
    if (!result.started)
        result.error = process.errorString();
    return result;
}

RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& outputFile,
                     const QString& workingFolder)
{
    RunResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    while (!process.waitForFinished(100))
        QCoreApplication::processEvents();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    if (result.crashed)
        result.error = process.errorString();
    return result;
}

} // namespace host
