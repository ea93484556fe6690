/*
 * Sends every message box through one replaceable service, which a mutex guards and which by
 * default writes the prompt to standard error and answers with the style's default button. When a
 * caller gives no title, msgBox uses the program title that was set earlier.
 */
#include "host/MessageBox.h"

#include <QMutex>
#include <cstdio>

namespace host {

namespace {

QMutex serviceMutex;
std::shared_ptr<MessageBoxService>& currentService()
{
    // Made on first use, so a call made before any setMessageBoxService still finds a service.
    static std::shared_ptr<MessageBoxService> service = std::make_shared<StandardErrorMessageBoxes>();
    return service;
}

QString& currentTitle()
{
    static QString title;
    return title;
}

} // namespace

int defaultAnswer(int style)
{
    // For example, OkCancel with the second button as default answers Cancel, and any other button
    // set answers Ok.
    const bool second = mb::secondIsDefault(style);
    switch (mb::buttonsOf(style)) {
    case mb::OkCancel: return second ? mb::Cancel : mb::Ok;
    case mb::YesNoCancel:
    case mb::YesNo: return second ? mb::No : mb::Yes;
    default: return mb::Ok;
    }
}

int StandardErrorMessageBoxes::show(const QString& prompt, int style, const QString& title)
{
    const QByteArray line = (title.isEmpty() ? prompt : title + QStringLiteral(": ") + prompt).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    return defaultAnswer(style);
}

std::shared_ptr<MessageBoxService> setMessageBoxService(std::shared_ptr<MessageBoxService> service)
{
    QMutexLocker lock(&serviceMutex);
    // A null service brings back the standard-error one, so msgBox never meets a null pointer.
    if (!service)
        service = std::make_shared<StandardErrorMessageBoxes>();
    std::swap(currentService(), service);
    return service;
}

void setProgramTitle(const QString& title)
{
    currentTitle() = title;
}

QString programTitle()
{
    return currentTitle();
}

int msgBox(const QString& prompt, int style, const QString& title)
{
    // Hold the service for the length of the call, even if a handler replaces it meanwhile.
    std::shared_ptr<MessageBoxService> service;
    {
        QMutexLocker lock(&serviceMutex);
        service = currentService();
    }
    return service->show(prompt, style, title.isEmpty() ? programTitle() : title);
}

} // namespace host
