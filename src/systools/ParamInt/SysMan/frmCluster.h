#pragma once

#include "ClusterServer.h"

#include "parammodel/Types.h"

#include <QDialog>
#include <QString>

class ClosingQuestion;
class FocusCheck;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ado {
class Connection;
}

// Edits one load cluster: its name, polling interval and time-out, whether it fetches its files by
// FTP and from which remote system, and (through the schema list) the schemas it loads. The dialog
// works on copies; the model and the server change only when the administrator saves a cluster
// that differs from the stored one, and then in one transaction.
class frmCluster : public QDialog {
    Q_OBJECT
public:
    // cnBBconn is the parameter window's connection; it must outlive the dialog.
    explicit frmCluster(ado::Connection& cnBBconn, QWidget* parent = nullptr);
    ~frmCluster() override;

    // Set by the opener before showing: the parameter window's model, the cluster to edit (or a new
    // one) and 0 to edit an existing cluster or 1 for a new one. After a save objVYXClust is the
    // saved cluster.
    parammodel::VYXPropertiesPtr objVYXProps;
    parammodel::VYXClusterPtr objVYXClust;
    int Operation = 0;

    // The data source name shown in the dialog's server frame.
    void setServerName(const QString& name);

    // How saving reaches the server; the model's operations on cnBBconn unless replaced.
    SysMan::ClusterServer server;

    // Runs when the dialog is first shown: completes the cluster's schema list with the warehouse's
    // schemas, makes the working list and fills the fields.
    void Form_Load();

    void ClusterToForm(const parammodel::VYXCluster& cluster);
    // Sets the cluster's members from the fields. An interval or time-out that does not convert is
    // not set (the callers check them first).
    void FormToCluster(parammodel::VYXCluster& cluster) const;
    // The checks before a save, in order: every field, the FTP settings, the schema selection, the
    // name's uniqueness. A refusal has shown its message and put the focus into the field.
    bool CheckForm();
    bool FTPParamCheck(bool useFtp) const;
    // Writes the cluster to the server and, once the server took it, into the model. False, with the
    // message shown and nothing changed, when the server refused it.
    bool SaveCluster();
    void ShowRemoteFrame();
    void HideRemoteFrame();

    // The checks as the focus leaves a field; false keeps the focus in it.
    bool txtClusterName_Validate();
    bool txtInterval_Validate();
    bool txtTimeOut_Validate();
    void txtConfPass_LostFocus();

    void chkFtp_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdPreview_Click();
    void Schemas_Click();

    // The working schema list, which the schema list dialog edits.
    parammodel::VYXSchemasPtr workingSchemas() const { return schemas_; }

    // The close flow: true when the dialog may close (nothing changed, No, or a successful save).
    bool QueryUnload();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WidenLabelColumn();
    // Whether the fields that must convert (interval, time-out) do.
    bool FieldsConvert() const;
    // Shows the message of the first field that fails its check and puts the focus there.
    bool CheckFields();
    bool CheckNameText(bool wholeRule);
    bool CheckInterval();
    bool CheckTimeOut(bool tellUser);
    bool CheckPasswords();
    void setTimeOutText(const QString& text);

    QGroupBox* frmConnection;
    QLabel* lblServer;
    QGroupBox* fraClusters;
    QLabel* Label8;
    QLineEdit* txtClusterName;
    QLabel* lblInterval;
    QLineEdit* txtInterval;
    QLabel* lblTimeOut;
    QLineEdit* txtTimeOut;
    QCheckBox* chkFtp;
    QGroupBox* fraSystem;
    QLabel* Label10;
    QComboBox* cmbRemoteOs;
    QLabel* Label11;
    QLineEdit* txtHostName;
    QLabel* Label12;
    QLineEdit* txtUserName;
    QLabel* Label13;
    QLineEdit* txtPassWord;
    QLabel* Label14;
    QLineEdit* txtConfPass;
    QPushButton* Schemas;
    QPushButton* cmdPreview;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QList<FocusCheck*> focusChecks_;
    ClosingQuestion* closingQuestion_;

    parammodel::VYXSchemasPtr schemas_;
    bool save_ = false;
    bool loading_ = false;
    bool loaded_ = false;
};
