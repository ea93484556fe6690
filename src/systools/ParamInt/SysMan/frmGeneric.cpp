/*
 * Shows the clusters of one server's parameter table and runs the commands on them. Form_Start
 * opens the table (offering to create it), loads its rows into a VYXProperties model, attaches the
 * warehouse schemas and fills the list. The connection is made lazily by cnBBconn.
 * ReleaseParameterObjects drops it together with the model when the dialog ends or gives up. Edit,
 * New and Time Dimension pass the connection and model to the dialogs in dialogs_ and refill the
 * list afterwards, while Delete and in-place rename work on the server directly.
 * rememberedCluster_ carries the name to reselect across each refill, and readOnly_ after a
 * partial load turns off every command that could save.
 */
#include "frmGeneric.h"

#include "SysManModule.h"

#include "ado/AdoError.h"
#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/ItemEditors.h"
#include "host/MessageBox.h"
#include "parammodel/ClusterName.h"
#include "parammodel/CompoModule.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

using parammodel::VYXClusterPtr;

namespace {

// Message lines are joined with CR LF.
const QString crlf = QStringLiteral("\r\n");
// The server's answer for a table (or script) that does not exist.
const QString missingObjectState = QStringLiteral("42S02");
// The cluster list's least width, in twips.
constexpr int listMinimumWidth = 3500;
// Where a list item keeps the name of the cluster it shows, so that a rename knows the old name.
constexpr int clusterNameRole = Qt::UserRole;

// A host::Error gives its own description. Any other std::exception falls back to what(), read in
// the local 8-bit encoding.
QString descriptionOf(const std::exception& error)
{
    if (const auto* hostError = dynamic_cast<const host::Error*>(&error))
        return hostError->description();
    return QString::fromLocal8Bit(error.what());
}

// A message box during long work shows the normal pointer; the work's busy pointer comes back after.
int askIdle(std::optional<host::BusyCursor>& busy, const QString& prompt, int style = host::mb::OkOnly)
{
    // This also works with an empty optional: the pointer is then not restored afterwards.
    const bool wasBusy = busy.has_value();
    busy.reset();
    const int answer = host::msgBox(prompt, style);
    if (wasBusy)
        busy.emplace();
    return answer;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // None of the window's buttons takes Enter just by getting focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmGeneric::frmGeneric(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      dialogs_(SysMan::DefaultParameterDialogs())
{
    setObjectName(QStringLiteral("frmGeneric"));
    setWindowTitle(QStringLiteral("Configure Parameters"));

    frmConnection = new QGroupBox(QStringLiteral("Broadbase Server:"), this);
    frmConnection->setObjectName(QStringLiteral("frmConnection"));
    lblServer = new QLabel(frmConnection);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setTextFormat(Qt::PlainText);
    (new QVBoxLayout(frmConnection))->addWidget(lblServer);

    fraClusters = new QGroupBox(QStringLiteral("Clusters"), this);
    fraClusters->setObjectName(QStringLiteral("fraClusters"));
    lstCluster = new QTreeWidget(fraClusters);
    lstCluster->setObjectName(QStringLiteral("lstCluster"));
    lstCluster->setColumnCount(1);
    lstCluster->setHeaderLabels({QString()});
    // The one column has no caption: no header strip above the names.
    lstCluster->setHeaderHidden(true);
    lstCluster->setRootIsDecorated(false);
    lstCluster->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click edits the cluster; the name is edited in place by F2 or a click on the selected item.
    lstCluster->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    host::useVisibleItemEditors(lstCluster);
    lstCluster->header()->setStretchLastSection(false);
    // The minimum is 3500 by 2500 twips, converted to pixels.
    lstCluster->setMinimumSize(host::twipsToPixels(listMinimumWidth), host::twipsToPixels(2500));
    // The filter turns plain Insert and Delete keys in the list into New and Delete.
    lstCluster->installEventFilter(this);
    cmdSelect = makeButton(fraClusters, "cmdSelect", QStringLiteral("&Edit"));
    cmdAdd = makeButton(fraClusters, "cmdAdd", QStringLiteral("&New"));
    cmdDelete = makeButton(fraClusters, "cmdDelete", QStringLiteral("&Delete"));
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdSelect);
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch();
    auto* clusterLayout = new QHBoxLayout(fraClusters);
    clusterLayout->addWidget(lstCluster, 1);
    clusterLayout->addLayout(listButtons);

    cmdTime = makeButton(this, "cmdTime", QStringLiteral("&Time Dimension..."));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("&Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdTime);
    bottom->addStretch();
    bottom->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frmConnection);
    layout->addWidget(fraClusters, 1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Builds a slot that runs a member command inside host::guarded. The inner lambda refers to
    // the outer one's captured this and command, which live for the whole call.
    const auto guardedSlot = [this](void (frmGeneric::*command)()) {
        return [this, command] { host::guarded([&] { (this->*command)(); }); };
    };
    connect(cmdSelect, &QPushButton::clicked, this, guardedSlot(&frmGeneric::cmdSelect_Click));
    connect(cmdAdd, &QPushButton::clicked, this, guardedSlot(&frmGeneric::cmdAdd_Click));
    connect(cmdDelete, &QPushButton::clicked, this, guardedSlot(&frmGeneric::cmdDelete_Click));
    connect(cmdTime, &QPushButton::clicked, this, guardedSlot(&frmGeneric::cmdTime_Click));
    connect(cmdClose, &QPushButton::clicked, this, guardedSlot(&frmGeneric::cmdClose_Click));
    // A double-click is the same as pressing Edit.
    connect(lstCluster, &QTreeWidget::itemDoubleClicked, this, guardedSlot(&frmGeneric::cmdSelect_Click));
    connect(lstCluster, &QTreeWidget::itemChanged, this, &frmGeneric::lstCluster_ItemChanged);

    // There is no model yet, so every command starts disabled.
    UpdateCommands();
}

frmGeneric::~frmGeneric() = default;

// After ReleaseParameterObjects has dropped the connection, the next call makes a new, unopened
// one.
ado::Connection& frmGeneric::cnBBconn()
{
    if (!connection_)
        connection_ = std::make_unique<ado::Connection>();
    return *connection_;
}

void frmGeneric::setServerName(const QString& name)
{
    lblServer->setText(name);
}

QString frmGeneric::serverName() const
{
    return lblServer->text();
}

void frmGeneric::setDialogs(SysMan::ParameterDialogs dialogs)
{
    dialogs_ = std::move(dialogs);
    UpdateCommands();
}

void frmGeneric::Form_Start()
{
    // The busy pointer is held in an optional, so askIdle can drop it around a message box and
    // bring it back afterwards.
    std::optional<host::BusyCursor> busy(std::in_place);
    // Clears the state a previous start may have left behind.
    rememberedCluster_.clear();
    tableCreated_ = false;
    readOnly_ = false;

    ado::Recordset rsParam;
    if (!OpenParameterTable(rsParam, busy)) {
        // The pointer returns to normal before the window gives up and closes.
        busy.reset();
        GiveUp();
        return;
    }

    try {
        SysMan::CenterOnMainWindow(this);
        // The column first spans the viewport. RefreshListClusters then sizes it to the names.
        lstCluster->setColumnWidth(0, lstCluster->viewport()->width());
        objVYXProp_ = std::make_shared<parammodel::VYXProperties>();
        // The model's own messages go through the same message box as the window's.
        objVYXProp_->setShowMessageHandler(
            [](const QString& prompt, int buttons, const QString& title) { return host::msgBox(prompt, buttons, title); });
        // For an empty table the model stays empty, but the schemas are still attached and New
        // stays available.
        if (rsParam.eof())
            askIdle(busy, QStringLiteral("This parameter table is empty"));
        else
            objVYXProp_->RecordsetToObject(rsParam);
        // The rows are in the model now; the statement need not stay open beside the ones to come.
        rsParam.close();
        objVYXProp_->setSchemas(SysMan::WarehouseSchemaList(cnBBconn()));
        RefreshListClusters();
    } catch (const std::exception& error) {
        busy.reset();
        // What was loaded is shown, but never saved: saving a cluster of a partial model, or the time
        // dimension, would overwrite rows the model did not read.
        readOnly_ = true;
        RefreshListClusters();
        host::msgBox(QStringLiteral("Error occurred during loading the form! ") + descriptionOf(error));
    }
    UpdateCommands();
}

// Each pass of the loop tries the select. Only a 42S02 error that comes before this start has
// created the table leads to the offer to create one; after creating it, the loop selects again.
// Trace: missing table, Yes, created, selected again. A second 42S02 error then meets
// tableCreated_ true and ends as "Unknown error".
bool frmGeneric::OpenParameterTable(ado::Recordset& rs, std::optional<host::BusyCursor>& busy)
{
    for (;;) {
        try {
            rs = cnBBconn().openRecordset(parammodel::CompoModule::SelectParametersSql);
            return true;
        } catch (const std::exception& error) {
            const auto* adoError = dynamic_cast<const ado::AdoError*>(&error);
            const bool missing = adoError && adoError->sqlState() == missingObjectState;
            if (!missing || tableCreated_) {
                askIdle(busy, QStringLiteral("Unknown error; ") + descriptionOf(error));
                return false;
            }
        }
        const int answer = askIdle(busy,
                                   QStringLiteral("There is no Parameter table on this Broadbase server yet.") + crlf
                                       + QStringLiteral("Create one?"),
                                   host::mb::YesNo);
        if (answer != host::mb::Yes) {
            // Refusing to create the table ends the start, and Form_Start then gives up.
            askIdle(busy, QStringLiteral("Please select a different database"), host::mb::Critical);
            return false;
        }
        if (!CreateParameterTable(busy))
            return false;
    }
}

// tableCreated_ is set only on success, so OpenParameterTable allows exactly one retry after a
// creation.
bool frmGeneric::CreateParameterTable(std::optional<host::BusyCursor>& busy)
{
    try {
        cnBBconn().execute(parammodel::CompoModule::CreateParameterTableSql);
        tableCreated_ = true;
        return true;
    } catch (const std::exception&) {
        askIdle(busy, QStringLiteral("Unable to create PARAMETER table in GENERIC."));
        return false;
    }
}

void frmGeneric::GiveUp()
{
    // The model and connection are released before the signal. The logon dialog, which hears the
    // signal while Form_Start is still running, then discards this window.
    ReleaseParameterObjects();
    emit parameterTableUnavailable();
    close();
}

void frmGeneric::ReleaseParameterObjects()
{
    objVYXProp_.reset();
    // Releasing the connection closes it; the next logon starts with a new one.
    connection_.reset();
    // refilling_ makes lstCluster_ItemChanged ignore list changes made here.
    refilling_ = true;
    lstCluster->clear();
    refilling_ = false;
    UpdateCommands();
}

// Ending the dialog through done releases the connection and the model, whatever the result code.
void frmGeneric::done(int result)
{
    ReleaseParameterObjects();
    QDialog::done(result);
}

void frmGeneric::RefreshListClusters()
{
    refilling_ = true;
    lstCluster->clear();
    qsizetype longest = 0;
    if (objVYXProp_) {
        for (const VYXClusterPtr& cluster : *objVYXProp_->Clusters()) {
            auto* item = new QTreeWidgetItem(lstCluster, {cluster->ClusterName()});
            // The item keeps the model's name beside its text, so a name edited in place can be
            // compared with the name it replaces.
            item->setData(0, clusterNameRole, cluster->ClusterName());
            if (!readOnly_)
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            longest = std::max(longest, cluster->ClusterName().size());
        }
    }
    refilling_ = false;
    // Average characters are narrower than the capitals most names are made of: the column gets at
    // least its widest name, and the list grows to hold the column.
    const int averageWidth = host::twipsToPixels(int(longest + 1) * SysMan::AverageCharWidth(lstCluster));
    lstCluster->setColumnWidth(0, averageWidth);
    host::fitColumn(lstCluster, 0);
    host::fitListToColumns(lstCluster, host::twipsToPixels(listMinimumWidth));
    // If the remembered name is no longer in the list, nothing is selected.
    SelectCluster(rememberedCluster_);
    UpdateCommands();
}

void frmGeneric::SelectCluster(const QString& name)
{
    if (name.isEmpty())
        return;
    // MatchFixedString compares whole names without regard to case. The first match is taken.
    const QList<QTreeWidgetItem*> found = lstCluster->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty())
        return;
    lstCluster->setFocus();
    lstCluster->setCurrentItem(found.first());
    found.first()->setSelected(true);
    lstCluster->scrollToItem(found.first());
}

QString frmGeneric::SelectedClusterName() const
{
    const QList<QTreeWidgetItem*> selected = lstCluster->selectedItems();
    // The stored name is returned, not the item text, so an item whose text is being edited still
    // maps to the model's cluster.
    return selected.isEmpty() ? QString() : selected.first()->data(0, clusterNameRole).toString();
}

void frmGeneric::UpdateCommands()
{
    const bool editable = objVYXProp_ && !readOnly_;
    cmdSelect->setEnabled(editable);
    cmdAdd->setEnabled(editable);
    cmdDelete->setEnabled(editable);
    // Edit and New are enabled even without an editCluster dialog; the commands then do nothing.
    // Time Dimension is enabled only when its dialog exists.
    cmdTime->setEnabled(editable && dialogs_.editTimeDimension);
}

void frmGeneric::cmdSelect_Click()
{
    if (!objVYXProp_ || readOnly_ || !dialogs_.editCluster)
        return;
    const QString name = SelectedClusterName();
    const VYXClusterPtr cluster = name.isEmpty() ? VYXClusterPtr() : objVYXProp_->Clusters()->Item(name);
    if (!cluster)
        return;
    // The mode passed is 0 for an existing cluster here and 1 for New below.
    const QString saved = dialogs_.editCluster(this, cnBBconn(), objVYXProp_, cluster, 0, serverName());
    // A save under a new name moves the cluster; select it there.
    rememberedCluster_ = saved.isEmpty() ? name : saved;
    RefreshListClusters();
}

void frmGeneric::cmdAdd_Click()
{
    if (!objVYXProp_ || readOnly_ || !dialogs_.editCluster)
        return;
    auto cluster = std::make_shared<parammodel::VYXCluster>();
    // A new cluster starts with an interval of 5.
    cluster->setInterVal(5);
    // Whatever name the dialog returns is reselected after the refill. An empty name selects
    // nothing.
    rememberedCluster_ = dialogs_.editCluster(this, cnBBconn(), objVYXProp_, cluster, 1, serverName());
    RefreshListClusters();
}

void frmGeneric::cmdDelete_Click()
{
    if (!objVYXProp_ || readOnly_)
        return;
    const QString name = SelectedClusterName();
    const VYXClusterPtr cluster = name.isEmpty() ? VYXClusterPtr() : objVYXProp_->Clusters()->Item(name);
    if (!cluster)
        return;
    // DefaultButton2 makes No the answer to Enter.
    if (host::msgBox(SysMan::DeleteClusterQuestion(name), host::mb::YesNo | host::mb::Question | host::mb::DefaultButton2)
        != host::mb::Yes)
        return;
    bool rowsDeleted = false;
    QString result;
    {
        // The busy pointer is scoped, so it ends before any message box.
        host::BusyCursor busy;
        result = cluster->DeleteFromBB(cnBBconn(), &rowsDeleted);
    }
    if (!result.isEmpty())
        host::msgBox(result, host::mb::Exclamation);
    // A cluster whose rows are still on the server stays in the list, so that the list never
    // hides what the server will load again.
    if (rowsDeleted)
        objVYXProp_->Clusters()->Delete(name);
    // A deleted name is not found on the refill, so nothing is selected. A cluster that was kept
    // stays selected.
    rememberedCluster_ = name;
    RefreshListClusters();
}

void frmGeneric::cmdTime_Click()
{
    if (!objVYXProp_ || readOnly_ || !dialogs_.editTimeDimension)
        return;
    dialogs_.editTimeDimension(this, cnBBconn(), objVYXProp_);
    RefreshListClusters();
}

void frmGeneric::cmdClose_Click()
{
    close();
}

bool frmGeneric::RenameCluster(const QString& oldName, const QString& newName)
{
    if (!objVYXProp_ || readOnly_ || newName == oldName) {
        // The no-op cases still refill the list, so an edited item shows the model's name again.
        RefreshListClusters();
        return false;
    }
    // refuse shows the message, then puts the model's names back into the list.
    const auto refuse = [this](const QString& message, int style) {
        host::msgBox(message, style);
        RefreshListClusters();
        return false;
    };
    const parammodel::VYXClustersPtr clusters = objVYXProp_->Clusters();
    const VYXClusterPtr old = clusters->Item(oldName);
    if (!old) {
        RefreshListClusters();
        return false;
    }
    // An existing name is refused before the name's form is checked.
    if (clusters->ClusterNameExists(newName))
        return refuse(QStringLiteral("Cluster name alredy exists!"), host::mb::OkOnly);
    if (!parammodel::IsValidClusterName(newName))
        return refuse(parammodel::ClusterNameError(newName), host::mb::Exclamation);

    // The cluster under its new name, whole: settings, interval, time-out and schemas.
    auto renamed = std::make_shared<parammodel::VYXCluster>();
    renamed->setClusterName(newName);
    renamed->setQuorVYXReadDir(old->QuorVYXReadDir());
    renamed->setHostName(old->HostName());
    renamed->setPassWord(old->PassWord());
    renamed->setRemoteOs(old->RemoteOs());
    renamed->setUseFTP(old->UseFTP());
    renamed->setUserName(old->UserName());
    renamed->setTimeOut(old->TimeOut());
    renamed->setInterVal(old->InterVal());
    old->schemas()->CopySchemas(renamed->schemas());

    // The server first, in one transaction: the model changes only once the server holds the
    // cluster under its new name.
    QString warning;
    QString failure;
    {
        host::BusyCursor busy;
        ado::Connection& conn = cnBBconn();
        try {
            conn.beginTrans();
            bool rowsDeleted = false;
            warning = old->DeleteFromBB(conn, &rowsDeleted);
            // The new rows are written only when the old rows were deleted. Otherwise the delete's
            // message becomes the failure, and the transaction is rolled back.
            failure = rowsDeleted ? renamed->obj2BB(conn) : warning;
            if (failure.isEmpty())
                conn.commitTrans();
        } catch (const std::exception& error) {
            failure = QStringLiteral("Error connecting to Broadbase server") + crlf + descriptionOf(error);
        }
        // Rollback happens only while the transaction is still open. A rollback error is
        // swallowed, so the user sees the first failure.
        if (!failure.isEmpty()) {
            try {
                if (conn.inTransaction())
                    conn.rollbackTrans();
            } catch (const std::exception&) {
            }
        }
    }
    if (!failure.isEmpty())
        return refuse(failure, host::mb::Exclamation);
    // Even on success, the message from the delete is still shown.
    if (!warning.isEmpty())
        host::msgBox(warning, host::mb::Exclamation);

    // The model changes only now, after the commit: the new name is added and filled from renamed,
    // and then the old name is removed.
    renamed->CopyCluster(clusters->Add(newName));
    clusters->Delete(oldName);
    rememberedCluster_ = newName;
    RefreshListClusters();
    return true;
}

void frmGeneric::lstCluster_ItemChanged(QTreeWidgetItem* item, int column)
{
    // Only column 0 is read, and changes made by a refill are ignored.
    if (refilling_ || !item || column != 0)
        return;
    const QString oldName = item->data(0, clusterNameRole).toString();
    const QString newName = item->text(0);
    if (newName == oldName)
        return;
    // The list is refilled after the rename, which must not happen inside the list's own edit.
    QMetaObject::invokeMethod(
        this, [this, oldName, newName] { host::guarded([&] { RenameCluster(oldName, newName); }); },
        Qt::QueuedConnection);
}

bool frmGeneric::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstCluster && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Insert and Delete count only without Shift, Ctrl or Alt. They are consumed so that the
        // list does not handle them as well.
        const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (plain && key->key() == Qt::Key_Insert) {
            host::guarded([this] { cmdAdd_Click(); });
            return true;
        }
        if (plain && key->key() == Qt::Key_Delete) {
            host::guarded([this] { cmdDelete_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
