#pragma once

#include "ParameterDialogs.h"

#include "host/BusyCursor.h"
#include "parammodel/Types.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ado {
class Connection;
class Recordset;
}

// The parameter window: the clusters of one Broadbase server's parameter table. It owns the
// connection to that server and the parameter model for as long as it is open; the dialogs it opens
// work on both. Loading offers to create the table when the server has none.
class frmGeneric : public QDialog {
    Q_OBJECT
public:
    explicit frmGeneric(QWidget* parent = nullptr);
    ~frmGeneric() override;

    // The window's connection, made on first use; it ends with the window.
    ado::Connection& cnBBconn();
    // The window's model; empty until Form_Start has made it.
    const parammodel::VYXPropertiesPtr& objVYXProp() const { return objVYXProp_; }

    // The data source name shown in the server frame.
    void setServerName(const QString& name);
    QString serverName() const;

    // The dialogs that the commands open; DefaultParameterDialogs() unless replaced.
    void setDialogs(SysMan::ParameterDialogs dialogs);

    // Opens the parameter table on the open connection (creating it when the server has none and the
    // user agrees), builds the model and fills the list. Never raises. When the table cannot be used
    // it emits parameterTableUnavailable and closes the window, releasing connection and model. When
    // the model could only be loaded in part, the window stays read-only, so that the part is never
    // saved over the server's rows.
    void Form_Start();
    // Refills the list from the model and selects the remembered cluster. The window refills where
    // its own work changed the list: at load, when one of its dialogs has closed, after a delete or a
    // rename. Never on the window system's activation, which also comes after every message box and
    // whenever the user returns from another program, and would move the user's selection.
    void RefreshListClusters();

    bool isReadOnly() const { return readOnly_; }
    // Whether Form_Start created the parameter table.
    bool tableCreated() const { return tableCreated_; }
    // The cluster that the next refill selects.
    const QString& rememberedCluster() const { return rememberedCluster_; }

    // The commands of the cluster list.
    void cmdSelect_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdTime_Click();
    void cmdClose_Click();
    // Renames a cluster as edited in the list: the whole cluster moves to the new name, and the
    // server's rows and script with it, in one transaction. False, after telling the user, when the
    // name is refused or the server did not take it; the list then shows the model's names again.
    bool RenameCluster(const QString& oldName, const QString& newName);

signals:
    void parameterTableUnavailable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    bool OpenParameterTable(ado::Recordset& rs, std::optional<host::BusyCursor>& busy);
    bool CreateParameterTable(std::optional<host::BusyCursor>& busy);
    void GiveUp();
    void SelectCluster(const QString& name);
    void ReleaseParameterObjects();
    void UpdateCommands();
    QString SelectedClusterName() const;
    void lstCluster_ItemChanged(QTreeWidgetItem* item, int column);

    QGroupBox* frmConnection;
    QLabel* lblServer;
    QGroupBox* fraClusters;
    QTreeWidget* lstCluster;
    QPushButton* cmdSelect;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdTime;
    QPushButton* cmdClose;

    std::unique_ptr<ado::Connection> connection_;
    parammodel::VYXPropertiesPtr objVYXProp_;
    SysMan::ParameterDialogs dialogs_;
    QString rememberedCluster_;
    bool tableCreated_ = false;
    bool readOnly_ = false;
    bool refilling_ = false;
};
