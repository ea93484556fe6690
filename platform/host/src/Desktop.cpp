#include "host/Desktop.h"

#include "host/Environment.h"
#include "host/Process.h"

#include <QProcess>
#include <QStandardPaths>

namespace host {

namespace {

std::shared_ptr<DesktopService>& currentDesktop()
{
    static std::shared_ptr<DesktopService> service = std::make_shared<SystemDesktop>();
    return service;
}

bool openedOrSaid(bool started, const std::function<void()>& failed)
{
    if (!started && failed)
        failed();
    return started;
}

} // namespace

bool DesktopService::openDocument(const QString& path, const std::function<void()>& failed)
{
    return openedOrSaid(launchDocument(path, failed), failed);
}

bool DesktopService::openInTextViewer(const QString& path, const std::function<void()>& failed)
{
    return openedOrSaid(launchTextViewer(path, failed), failed);
}

bool SystemDesktop::launchDocument(const QString& path, std::function<void()> failedLater)
{
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty())
        return false;
    // The launcher may run as long as the program it starts (where the desktop has no service of
    // its own, it waits for it): it keeps the program's own output channels, and the object that
    // awaits its end has no owner, so that a program that ends first leaves it running.
    auto* process = new QProcess;
    process->setProgram(launcher);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failedLater = std::move(failedLater)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && failedLater)
                             failedLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

bool SystemDesktop::launchTextViewer(const QString& path, std::function<void()> failedLater)
{
    const QString editor = environmentName("QUORVYX_TEXT_EDITOR");
    if (!editor.isEmpty())
        return startProgram(editor, {path}).started;
    return launchDocument(path, std::move(failedLater));
}

std::shared_ptr<DesktopService> setDesktopService(std::shared_ptr<DesktopService> service)
{
    if (!service)
        service = std::make_shared<SystemDesktop>();
    std::swap(currentDesktop(), service);
    return service;
}

DesktopService& desktop()
{
    return *currentDesktop();
}

} // namespace host
