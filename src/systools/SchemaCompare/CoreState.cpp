// The operation state, the error box with its one-error-per-operation gate, and the wait box.
#include "Core.h"

#include "frmMessage.h"

#include "host/Error.h"
#include "host/MessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// One state shared by every window. Once it is StateErrorShown it stays so until a caller resets
// it with setOperationState, for example cmdTestConnection_Click setting StateIdle.
std::int16_t operationState = StateIdle;
// A QPointer clears itself when its frmMessage is destroyed, so after UnloadWaitWindow deletes the
// window, WaitWindow makes a new one and HideWait sees none.
QPointer<frmMessage> waitWindow;

// The wizards are found by name, so that this module needs no knowledge of the windows themselves.
void enableWizards(bool enabled)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        if (name == QLatin1String("frmSchemas") || name == QLatin1String("frmScripts"))
            widget->setEnabled(enabled);
    }
}

} // namespace

std::int16_t OperationState()
{
    return operationState;
}

void setOperationState(std::int16_t state)
{
    operationState = state;
}

void ShowError(const QString& message, QString& title)
{
    // The wait box is hidden and the default title written back even when the error gate then
    // suppresses the message box.
    HideWait();
    if (title.isEmpty())
        title = QString::fromLatin1(DefaultErrorTitle);
    if (operationState == StateErrorShown)
        return;
    // The gate is set before the box opens, so every later ShowError in the same operation returns
    // at the check above without showing anything.
    operationState = StateErrorShown;
    host::msgBox(message, host::mb::OkOnly | host::mb::Exclamation, title);
}

void ShowError(const QString& message, const QString& title)
{
    // The first form writes the default title back into its argument, so a const title is copied
    // into a local first.
    QString copy = title;
    ShowError(message, copy);
}

QString DescriptionOf(const std::exception& failure)
{
    // host::Error and its subclasses give their own description; any other exception falls back to
    // what(), read in the local 8-bit encoding.
    if (const auto* error = dynamic_cast<const host::Error*>(&failure))
        return error->description();
    return QString::fromLocal8Bit(failure.what());
}

frmMessage& WaitWindow()
{
    if (!waitWindow)
        waitWindow = new frmMessage();
    return *waitWindow;
}

void UnloadWaitWindow()
{
    if (waitWindow) {
        waitWindow->hide();
        delete waitWindow.data();
    }
}

void ShowWait(const QString& message)
{
    frmMessage& window = WaitWindow();
    window.setMessage(message + QStringLiteral("\r\n") + QStringLiteral("Please wait..."),
                      QStringLiteral("QuorVYX Difference Detector"));
    window.show();
    enableWizards(false);
    // Pending events are handled so the wait window paints and the wizards show as disabled before
    // the caller starts its blocking work.
    QCoreApplication::processEvents();
    QThread::msleep(100);
}

void HideWait()
{
    // With no wait window, or one already hidden, the wizards' enabled state is left as it is, so
    // HideWait does not re-enable windows that ShowWait never disabled.
    if (!waitWindow || !waitWindow->isVisible())
        return;
    waitWindow->hide();
    enableWizards(true);
}
