#pragma once

#include <QString>
#include "WizardWindow.h"

class DiffEnvironment;
class QLabel;
class QPushButton;
class QTabWidget;
class ScriptList;

// The script comparison wizard: the locations of two scripts (a server or exports each), one
// script picked on each side, then the difference report of the two texts.
class frmScripts : public WizardWindow {
    Q_OBJECT
public:
    // mainWindow is hidden while the wizard is active and shown again when it closes.
    explicit frmScripts(QWidget* mainWindow = nullptr);
    ~frmScripts() override;

    // The handlers of the buttons, as a click (or Enter and Escape) runs them.
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Unload() override;

private:
    void Form_Load();
    void SSTab1_Click(int previousTab);

    void RunScriptComparison();
    bool ScriptsSelected();
    QString ScriptReportHeader() const;
    static QString QuotedScriptName(const ScriptList& list);
    static QString ScriptReportPath();
    void NextScriptTab();
    void LoadScriptWizardSettings();
    void SaveScriptWizardSettings();
    void ValidateScriptSide(int tab);
    void ShowScriptTabPage(int tab);
    void InitScriptWizardTexts();
    // After a side could not deliver its script (and said why), the run stops.
    bool sideFailed() const;

    QTabWidget* SSTab1;
    QLabel* lblLocation1;
    DiffEnvironment* DiffEnvironment1;
    QLabel* lblLocation2;
    DiffEnvironment* DiffEnvironment2;
    ScriptList* scrList1;
    ScriptList* scrList2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    bool Cancelled = false;
    bool ValidatingTab = false;
    int shownTab_ = 0;
};
