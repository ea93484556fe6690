#pragma once

#include "NumberedList.h"

#include <QString>
#include <QWidget>

class BBConnect;
class DirCtrl;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One side of a comparison: a Broadbase server reached with a logon, or a folder of exports made
// earlier. The wizards ask it the same things whichever kind it is.
class DiffEnvironment : public QWidget {
    Q_OBJECT
public:
    explicit DiffEnvironment(QWidget* parent = nullptr);

    // Whether the exchange-folder fields may be shown for a server on another computer.
    bool RemOptionsEnabled() const { return remOptionsEnabled_; }
    void setRemOptionsEnabled(bool enabled);
    // False fixes the server to this computer.
    bool RemSrvEnabled() const;
    void setRemSrvEnabled(bool enabled);
    // The exchange folder for a server on this computer; empty means the work folder's "Schemas".
    QString DefaultExportDir() const;
    void setDefaultExportDir(const QString& folder);

    QString Description() const;
    QString ShortDesc() const;
    NumberedList getSchemaList();
    // Makes the schema's export available and returns its folder. On a server side, an export
    // that left no folder raises host::Error naming the folder.
    QString exportSchema(const QString& schema);
    NumberedList getScriptList();
    // Writes one script's text to file.
    void SaveScript(const QString& schema, const QString& script, const QString& file);
    bool SettingsOK();

    // An empty application means "QuorVYXDiff", an empty section "Global".
    void SaveSettings(const QString& application = QString(), const QString& section = QString());
    void InitFromRegistry(const QString& application = QString(), const QString& section = QString());
    void InitToolTips();

signals:
    // The kind of side, the logon or the export folder changed.
    void Change();

private:
    void ArrangeSide();
    bool IsRemoteServer() const;
    QString ServerExchangeFolder() const;
    QString LocalExchangeFolder() const;
    void optBBExport_Click();
    void optUseExistingExport_Click();
    void selectServerMode(bool server);
    void cmdAdvanced_Click();
    void cmdTestConnection_Click();

    QRadioButton* optBBExport;
    QRadioButton* optUseExistingExport;
    BBConnect* BBConnect1;
    DirCtrl* dirExport;
    QPushButton* cmdTestConnection;
    QPushButton* cmdAdvanced;
    QLabel* lblBBExportDir;
    QLineEdit* txtBBExportDir;
    QLabel* lblDiffExportDir;
    QLineEdit* txtDiffExportDir;

    bool serverMode_ = true;
    bool showAdvanced_ = false;
    bool remOptionsEnabled_ = true;
    QString defaultExportDir_;
};
