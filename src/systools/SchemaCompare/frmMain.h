#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class StBar;
class frmSchemas;
class frmScripts;

// The comparison program's start-up window: checks the environment, prepares the work folder,
// offers the two comparisons and removes the work folder when the program ends.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // False when the start-up check failed and said why: the program ends without a window.
    bool loaded() const { return loaded_; }

    // The handlers of the buttons, as a click runs them.
    void cmdSchemas_Click();
    void cmdScripts_Click();
    void cmdExit_Click();

    // The wizards while they are loaded, for the program's own windows and tests.
    frmSchemas* schemasWizard() const;
    frmScripts* scriptsWizard() const;

signals:
    // The window has closed; the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    // The checks before the close; false keeps the program running.
    bool Form_QueryUnload();
    void unloadWizards();

    QFrame* Frame1;
    QLabel* lblMain1;
    QPushButton* cmdSchemas;
    QLabel* lblMainSchemas;
    QPushButton* cmdScripts;
    QLabel* lblMainScripts;
    QPushButton* cmdExit;
    StBar* StBar1;

    QPointer<frmSchemas> schemas_;
    QPointer<frmScripts> scripts_;
    bool loaded_ = false;
    bool closed_ = false;
};
