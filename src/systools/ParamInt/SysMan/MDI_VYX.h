#pragma once

#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;

// The console's main window: an empty multiple-document area under the menus that open the
// parameter dialogs and the reports and start the other programs.
class MDI_VYX : public QMainWindow {
    Q_OBJECT
public:
    explicit MDI_VYX(QWidget* parent = nullptr);
    ~MDI_VYX() override;

    // The main window of this process, while it lives.
    static MDI_VYX* instance();

    // The window's load: waits, letting window events run, until the start-up timer has fired.
    void Form_Load();
    bool startupTimerFired() const { return startupTimerFired_; }

    QMdiArea* workspace() const { return workspace_; }

signals:
    void startupTimerElapsed();

private:
    void Timer1_Timer();
    void mnuParam_Click();
    void mnuMetaData_Click();
    void mnuVersion_Click();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void buildMenus();

    QMdiArea* workspace_;
    QTimer* Timer1;
    bool startupTimerFired_ = false;
};
