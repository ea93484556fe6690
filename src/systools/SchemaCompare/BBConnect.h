#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ado {
class Connection;
}

// The logon to one Broadbase server: the computer it runs on, a user, a password and, as an
// advanced option, the ODBC data source. Opens connections to that server and asks it to export a
// schema. The user, the server and the data source are remembered between runs; the password never.
class BBConnect : public QWidget {
    Q_OBJECT
public:
    explicit BBConnect(QWidget* parent = nullptr);

    // Shows (true) or hides (false) the data-source row by the control's height.
    bool Advanced() const { return advanced_; }
    void setAdvanced(bool advanced);

    // A new, open connection to the server, or none after the reason was shown.
    std::unique_ptr<ado::Connection> getADOConnection();
    // Makes the server write schema's export into folder (as the server names it).
    void exportSchema(const QString& schema, const QString& folder);
    // Checks the logon by opening and closing a connection; the reason of a failure is shown.
    bool SettingsOK();

    QString bbServerName() const;

    // False fixes the server to this computer.
    bool RemoteEnabled() const;
    void setRemoteEnabled(bool enabled);

    // An empty application means "QuorVYX", an empty section "BBConnect".
    void SaveSettings(const QString& application = QString(), const QString& section = QString());
    void InitFromRegistry(const QString& application = QString(), const QString& section = QString());
    void InitToolTips();

signals:
    // The server, user or password text changed.
    void LogonChange();

private:
    QString ChosenDataSource() const;
    bool DataSourceMissing() const;
    QString AutoDataSource() const;
    void FillDataSourceList();
    void ResetFields();
    void chkODBC_Click();
    void txtBBServer_Change();

    QLabel* lblServerName;
    QLineEdit* txtBBServer;
    QLabel* lblUser;
    QLineEdit* txtUser;
    QLabel* lblPswd;
    QLineEdit* txtPswd;
    QCheckBox* chkODBC;
    QComboBox* cboODBC;

    bool advanced_ = false;
};
