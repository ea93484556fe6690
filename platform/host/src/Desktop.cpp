#include "host/Desktop.h"

#include "host/Environment.h"
#include "host/Process.h"

#include <QDesktopServices>
#include <QUrl>

namespace host {

namespace {

std::shared_ptr<DesktopService>& currentDesktop()
{
    static std::shared_ptr<DesktopService> service = std::make_shared<SystemDesktop>();
    return service;
}

} // namespace

bool SystemDesktop::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool SystemDesktop::openInTextViewer(const QString& path)
{
    const QString editor = environmentName("QUORVYX_TEXT_EDITOR");
    if (!editor.isEmpty())
        return startProgram(editor, {path}).started;
    return openDocument(path);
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
