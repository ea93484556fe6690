#include "host/Desktop.h"

#include "host/Environment.h"
#include "host/Process.h"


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
    // The launcher, looked for along PATH, may run as long as the program it starts (where the
    // desktop has no service of its own, it waits for it): it keeps the program's own output
    // channels, and its end is awaited through the window's events, at no cost while it runs.
    return startAndTellEnd(QStringLiteral("xdg-open"), {path},
                           [failedLater = std::move(failedLater)](const RunResult& ended) {
                               if (!ended.succeeded() && failedLater)
                                   failedLater();
                           })
        .started;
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
