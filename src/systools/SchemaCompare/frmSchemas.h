#pragma once

#include <QString>
#include <QStringList>
#include "WizardWindow.h"

class DiffEnvironment;
class DirCtrl;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The schema comparison wizard: where the schemas are (a server or exports), which of them to
// compare, and where the originals of the installation set lie; then the comparison and its report.
class frmSchemas : public WizardWindow {
    Q_OBJECT
public:
    // mainWindow is hidden while the wizard is active and shown again when it closes.
    explicit frmSchemas(QWidget* mainWindow = nullptr);
    ~frmSchemas() override;

    // The handlers of the buttons, as a click runs them.
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSelectAll_Click();
    void cmdUnselectAll_Click();

protected:
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void SSTab1_Click(int previousTab);
    void lstSchemas_ItemCheck(QTreeWidgetItem* item);
    void dirOriginals_DriveChange();

    void RunSchemaComparison();
    void PrepareSchemas();
    bool SelectionReady();
    QString SchemaReportHeader() const;
    QString SelectedSchemaNames() const;
    QString NoDifferencesText() const;
    void NextTabPage();
    void SetupSchemaList();
    void FillSchemaList();
    void AddSchemaRow(const QString& schema);
    void ShowSelection();
    void CheckSchemaRow(QTreeWidgetItem* row, bool checked);
    void ClearSelection();
    void LoadWizardSettings();
    void SaveWizardSettings();
    void ValidateSchemaSide();
    void ShowSchemaTabPage();
    QString OriginalOfSchema(const QString& schema) const;
    QString SchemaReportPath() const;
    QString SidePreparedFolder() const;
    QString OriginalPreparedFolder() const;
    static QString PreparedSchemaFolderName(const QString& schema);
    void InitWizardTexts();

    QTabWidget* SSTab1;
    QLabel* lblSchemaLocation;
    DiffEnvironment* DiffEnvironment1;
    QLabel* lblSelectSchema;
    QTreeWidget* lstSchemas;
    QPushButton* cmdSelectAll;
    QPushButton* cmdUnselectAll;
    QLabel* lblOriginal;
    DirCtrl* dirOriginals;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    QStringList SelectedSchemas;
    bool SideChanged = true;
    bool Cancelled = false;
    bool LeavingFirstTab = false;
    int shownTab_ = 0;
    // The width the listed schema names need, measured when the list is filled.
    int schemaNamesWidth_ = 0;
    bool checkingRows_ = false;
};
