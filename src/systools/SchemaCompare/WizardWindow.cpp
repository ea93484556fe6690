#include "WizardWindow.h"

#include "host/Guard.h"
#include "host/WindowActivation.h"

#include <QCloseEvent>
#include <QWindow>

WizardWindow::WizardWindow(QWidget* mainWindow, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), mainWindow_(mainWindow)
{
    host::whenShownByProgram(this, [this] { Form_Activate(); });
}

void WizardWindow::Form_Activate()
{
    if (mainWindow_ && mainWindow_->isVisible()) {
        mainGeometry_ = mainWindow_->geometry();
        mainWindow_->hide();
    }
}

void WizardWindow::showMainWindow()
{
    // Shown again as it stands, a window is sized anew from its contents and placed wherever the
    // window manager puts new windows: it comes back where and as large as the user left it. The
    // widget keeps the size; the window system is told the place too, since the widget believes
    // itself there already and would pass nothing on.
    const QRect geometry = mainGeometry_.isValid() ? mainGeometry_ : mainWindow_->geometry();
    mainWindow_->setGeometry(geometry);
    if (QWindow* window = mainWindow_->windowHandle())
        window->setGeometry(geometry);
    mainWindow_->show();
}

void WizardWindow::closeEvent(QCloseEvent* event)
{
    if (!unloaded_) {
        unloaded_ = true;
        host::guarded([this] { Form_Unload(); });
        if (mainWindow_)
            showMainWindow();
    }
    event->accept();
}
