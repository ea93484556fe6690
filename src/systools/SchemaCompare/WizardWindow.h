#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

// What the two comparison wizards share as windows: while one is shown the main window is hidden,
// and closing it unloads it once (its own clean-up in Form_Unload) and brings the main window back.
class WizardWindow : public QWidget {
    Q_OBJECT
public:
    WizardWindow(QWidget* mainWindow, Qt::WindowFlags flags);

protected:
    void closeEvent(QCloseEvent* event) override;

    // The wizard's own clean-up when it closes; the main window is shown again after it.
    virtual void Form_Unload() = 0;

private:
    void Form_Activate();
    void showMainWindow();

    QPointer<QWidget> mainWindow_;
    QRect mainGeometry_;  // the main window's, when this wizard hid it
    bool unloaded_ = false;
};
