/*
 * A settings panel that picks where schemas come from: a Broadbase server reached through the
 * BBConnect logon control, or a folder of export files chosen with DirCtrl. The two radio buttons
 * set serverMode_, and ArrangeSide then shows only that mode's controls, plus the two
 * exchange-folder fields when the server is not this computer. Every schema list, script list,
 * export and script save branches on serverMode_: server mode opens an ADO connection from
 * BBConnect1 and uses the catalogue reads, folder mode reads the export files. Change is emitted
 * on mode switches, logon changes and folder changes, and settings are kept per application and
 * section through host::UserSettings.
 */
#include "DiffEnvironment.h"

#include "BBConnect.h"
#include "Core.h"
#include "DirCtrl.h"
#include "FileFunctions.h"
#include "FormMetrics.h"
#include "SchemaCompareSpecific.h"

#include "ado/Connection.h"
#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/UserSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

// The panel's design size in twips, turned into pixels by host::twipsToPixels when the constructor
// sizes the panel.
constexpr int DesignWidth = 5490;
constexpr int DesignHeight = 5340;

// Empty stands for "not given", so an empty application or section name falls back to the default.
QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Setting names under the application and section. UseExisting holds "1" for folder mode, which is
// the inverse of serverMode_.
const QString KeyUseExisting = QStringLiteral("UseExisting");
const QString KeyShowAdvanced = QStringLiteral("ShowAdvanced");
const QString KeyExportDir = QStringLiteral("ExportDir");
const QString KeyDiffDir = QStringLiteral("DIFFDIR");
const QString KeyBBDir = QStringLiteral("BBDIR");

} // namespace

DiffEnvironment::DiffEnvironment(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DiffEnvironment"));
    setFont(formFont());
    optBBExport = new QRadioButton(QStringLiteral("&Broadbase server"), this);
    optBBExport->setObjectName(QStringLiteral("optBBExport"));
    optBBExport->setGeometry(twipsRect(0, 0, 3375, 195));
    // The height grows to at least the size hint, so a font taller than the design's 195 twips
    // does not clip the caption.
    optBBExport->resize(optBBExport->width(), std::max(optBBExport->height(), optBBExport->sizeHint().height()));
    optUseExistingExport = new QRadioButton(QStringLiteral("Directory with &export files"), this);
    optUseExistingExport->setObjectName(QStringLiteral("optUseExistingExport"));
    optUseExistingExport->setGeometry(twipsRect(0, 360, 3495, 255));
    // BBConnect1 and dirExport overlap in the same area; ArrangeSide shows only the one that
    // matches the mode.
    BBConnect1 = new BBConnect(this);
    BBConnect1->setObjectName(QStringLiteral("BBConnect1"));
    BBConnect1->setGeometry(twipsRect(0, 960, 3135, 2655));
    dirExport = new DirCtrl(this);
    dirExport->setObjectName(QStringLiteral("dirExport"));
    dirExport->setGeometry(twipsRect(0, 1080, 4695, 3255));
    cmdTestConnection = new QPushButton(QStringLiteral("&Test connection"), this);
    cmdTestConnection->setObjectName(QStringLiteral("cmdTestConnection"));
    cmdTestConnection->setGeometry(twipsRect(3480, 1150, 1575, 375));
    cmdAdvanced = new QPushButton(QStringLiteral("&Show advanced >>"), this);
    cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
    cmdAdvanced->setGeometry(twipsRect(3480, 2400, 1575, 375));
    lblBBExportDir = new QLabel(QStringLiteral("How does &Broadbase call the export directory?"), this);
    lblBBExportDir->setObjectName(QStringLiteral("lblBBExportDir"));
    lblBBExportDir->setWordWrap(true);
    txtBBExportDir = new QLineEdit(this);
    txtBBExportDir->setObjectName(QStringLiteral("txtBBExportDir"));
    lblDiffExportDir = new QLabel(QStringLiteral("How can &I reach this directory?"), this);
    lblDiffExportDir->setObjectName(QStringLiteral("lblDiffExportDir"));
    txtDiffExportDir = new QLineEdit(this);
    txtDiffExportDir->setObjectName(QStringLiteral("txtDiffExportDir"));
    // The captions keep their place; where the font needs more room than the design gave, they widen,
    // and a host that places the side narrower than its captions need gets it as wide as they need.
    int captionsRight = 0;
    // geometry().right() is the last pixel column, so adding 1 gives x plus width: the minimum
    // width is the right edge of the widest caption after fitWidth.
    for (QWidget* caption : std::initializer_list<QWidget*>{optBBExport, optUseExistingExport, cmdTestConnection, cmdAdvanced}) {
        host::fitWidth(caption);
        captionsRight = std::max(captionsRight, caption->geometry().right() + 1);
    }
    setMinimumWidth(captionsRight);
    lblBBExportDir->setBuddy(txtBBExportDir);
    lblDiffExportDir->setBuddy(txtDiffExportDir);
    // The exchange folders are placed below the logon by ArrangeSide; these are their sizes.
    lblBBExportDir->resize(host::twipsToPixels(3495), host::twipsToPixels(375));
    txtBBExportDir->resize(host::twipsToPixels(4695), host::twipsToPixels(300));
    lblDiffExportDir->resize(host::twipsToPixels(3135), host::twipsToPixels(255));
    txtDiffExportDir->resize(host::twipsToPixels(4695), host::twipsToPixels(300));

    // Each setTabOrder call chains onto the one before, so Tab goes from the exchange fields
    // through the folder control, the logon and the buttons to the test button.
    setTabOrder(txtDiffExportDir, txtBBExportDir);
    setTabOrder(txtBBExportDir, dirExport);
    setTabOrder(dirExport, BBConnect1);
    setTabOrder(BBConnect1, cmdAdvanced);
    setTabOrder(cmdAdvanced, optBBExport);
    setTabOrder(optBBExport, optUseExistingExport);
    setTabOrder(optUseExistingExport, cmdTestConnection);
    resize(host::twipsToPixels(DesignWidth), host::twipsToPixels(DesignHeight));

    // QRadioButton::clicked fires only on a user click, not on setChecked, so code that changes
    // the mode goes through selectServerMode, which calls these handlers itself.
    connect(optBBExport, &QRadioButton::clicked, this, [this] { optBBExport_Click(); });
    connect(optUseExistingExport, &QRadioButton::clicked, this, [this] { optUseExistingExport_Click(); });
    // A new logon can name a different server, which changes IsRemoteServer and with it whether
    // the exchange fields show, so the layout is redone before Change.
    connect(BBConnect1, &BBConnect::LogonChange, this, [this] {
        ArrangeSide();
        emit Change();
    });
    connect(dirExport, &DirCtrl::Change, this, &DiffEnvironment::Change);
    connect(cmdAdvanced, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdAdvanced_Click(); }); });
    connect(cmdTestConnection, &QPushButton::clicked, this,
            [this] { host::guarded([this] { cmdTestConnection_Click(); }); });

    // The panel starts with remote options and remote servers allowed, in server mode;
    // selectServerMode already runs ArrangeSide and emits Change here during construction.
    setRemOptionsEnabled(true);
    setRemSrvEnabled(true);
    selectServerMode(true);
}

void DiffEnvironment::setRemOptionsEnabled(bool enabled)
{
    // The flag only takes effect the next time ArrangeSide runs.
    remOptionsEnabled_ = enabled;
}

bool DiffEnvironment::RemSrvEnabled() const
{
    return BBConnect1->RemoteEnabled();
}

void DiffEnvironment::setRemSrvEnabled(bool enabled)
{
    BBConnect1->setRemoteEnabled(enabled);
}

QString DiffEnvironment::DefaultExportDir() const
{
    // With no folder set, the default is SchemasFolder with an empty name.
    return defaultExportDir_.isEmpty() ? SchemasFolder(QString()) : defaultExportDir_;
}

void DiffEnvironment::setDefaultExportDir(const QString& folder)
{
    defaultExportDir_ = folder;
}

void DiffEnvironment::selectServerMode(bool server)
{
    // Selecting an option runs its click handling, as a click does.
    if (server) {
        optBBExport->setChecked(true);
        optBBExport_Click();
    } else {
        optUseExistingExport->setChecked(true);
        optUseExistingExport_Click();
    }
}

void DiffEnvironment::optBBExport_Click()
{
    optUseExistingExport->setChecked(false);
    serverMode_ = true;
    ArrangeSide();
    emit Change();
}

void DiffEnvironment::optUseExistingExport_Click()
{
    optBBExport->setChecked(false);
    serverMode_ = false;
    ArrangeSide();
    emit Change();
}

void DiffEnvironment::cmdAdvanced_Click()
{
    // The flag survives mode switches: it is combined with serverMode_ in ArrangeSide, so the
    // advanced view comes back when server mode is chosen again.
    showAdvanced_ = !showAdvanced_;
    ArrangeSide();
}

void DiffEnvironment::ArrangeSide()
{
    dirExport->setVisible(!serverMode_);
    BBConnect1->setVisible(serverMode_);
    cmdAdvanced->setVisible(serverMode_);
    cmdTestConnection->setVisible(serverMode_);

    const bool advanced = serverMode_ && showAdvanced_;
    BBConnect1->setAdvanced(advanced);
    cmdAdvanced->setText(advanced ? QStringLiteral("&Hide advanced") : QStringLiteral("&Show advanced >>"));

    // The fields are stacked from BBConnect1's bottom edge as it is at this call: label, its text
    // box 240 twips lower, the second label 360 twips below that box, and its box 240 twips
    // further.
    lblBBExportDir->move(0, BBConnect1->y() + BBConnect1->height());
    txtBBExportDir->move(0, lblBBExportDir->y() + host::twipsToPixels(240));
    lblDiffExportDir->move(0, txtBBExportDir->y() + host::twipsToPixels(360));
    txtDiffExportDir->move(0, lblDiffExportDir->y() + host::twipsToPixels(240));

    // All three conditions must hold: for example, server "DB2" seen from computer "WS7" in server
    // mode with remote options on shows the fields, and the same server name on computer "db2"
    // hides them.
    const bool exchange = serverMode_ && IsRemoteServer() && remOptionsEnabled_;
    for (QWidget* field : {static_cast<QWidget*>(lblBBExportDir), static_cast<QWidget*>(txtBBExportDir),
                           static_cast<QWidget*>(lblDiffExportDir), static_cast<QWidget*>(txtDiffExportDir)})
        field->setVisible(exchange);
}

bool DiffEnvironment::IsRemoteServer() const
{
    // The comparison ignores case. LocalServerName can raise host::Error when the computer name
    // cannot be read, and that reaches every caller of this method.
    return BBConnect1->bbServerName().compare(LocalServerName(), Qt::CaseInsensitive) != 0;
}

QString DiffEnvironment::ServerExchangeFolder() const
{
    // A remote server writes the export to the folder as the server names it. On a local server
    // both sides use DefaultExportDir.
    return IsRemoteServer() ? txtBBExportDir->text() : DefaultExportDir();
}

QString DiffEnvironment::LocalExchangeFolder() const
{
    // The same folder as ServerExchangeFolder, but under the path this program uses to reach it.
    return IsRemoteServer() ? txtDiffExportDir->text() : DefaultExportDir();
}

QString DiffEnvironment::Description() const
{
    return serverMode_ ? QStringLiteral("Broadbase server ") + BBConnect1->bbServerName()
                       : QStringLiteral("Exports in ") + dirExport->path();
}

QString DiffEnvironment::ShortDesc() const
{
    return serverMode_ ? BBConnect1->bbServerName() : QStringLiteral("Export");
}

NumberedList DiffEnvironment::getSchemaList()
{
    if (serverMode_) {
        // The connection is owned here and released when the method returns, after the list is
        // built.
        std::unique_ptr<ado::Connection> connection = BBConnect1->getADOConnection();
        return ServerSchemaList(connection.get());
    }
    return FolderSchemaList(ExportRoot(dirExport->path()));
}

QString DiffEnvironment::exportSchema(const QString& schema)
{
    if (serverMode_) {
        // The server is told the exchange folder as it names it, and the export's result is then
        // looked for under this program's own name for that folder.
        BBConnect1->exportSchema(schema, ServerExchangeFolder());
        return ServerExportFolder(schema, LocalExchangeFolder());
    }
    return SchemaExportFolder(schema, dirExport->path());
}

NumberedList DiffEnvironment::getScriptList()
{
    if (serverMode_) {
        std::unique_ptr<ado::Connection> connection = BBConnect1->getADOConnection();
        return ServerScriptList(connection.get());
    }
    return FolderScriptList(dirExport->path());
}

void DiffEnvironment::SaveScript(const QString& schema, const QString& script, const QString& file)
{
    if (serverMode_) {
        std::unique_ptr<ado::Connection> connection = BBConnect1->getADOConnection();
        // Without a connection no file is written, and the method returns quietly.
        if (connection)
            // The stored text ends with its last line's own line end; written as it is, the file
            // would hold one more, empty line than the same script taken out of an export.
            WriteTextFile(file, TextAsLines(ServerScriptText(schema, script, *connection)));
        return;
    }
    const QString folder = SchemaExportFolder(schema, dirExport->path());
    // In folder mode the script text is cut out of the schema's scripts.sql in the chosen export
    // folder.
    const QString text = ExportedScriptText(schema, script, folder + QStringLiteral("/scripts.sql"));
    WriteTextFile(file, text);
}

bool DiffEnvironment::SettingsOK()
{
    // Folder mode has no logon to check, so it always counts as ready.
    return serverMode_ ? BBConnect1->SettingsOK() : true;
}

void DiffEnvironment::cmdTestConnection_Click()
{
    // The state is reset first so that an error shown in an earlier operation does not silence the
    // errors of this test, and reset again at the end so the test's own error does not silence the
    // next operation.
    setOperationState(StateIdle);
    std::optional<host::BusyCursor> busy(std::in_place);
    if (SettingsOK()) {
        // The busy cursor goes away before the success box opens. The second reset below does
        // nothing on an already empty optional.
        busy.reset();
        host::msgBox(QStringLiteral("Connection to Broadbase server succeeded"), host::mb::OkOnly,
                     QStringLiteral("QuorVYX Difference Detector"));
    }
    busy.reset();
    setOperationState(StateIdle);
}

void DiffEnvironment::SaveSettings(const QString& application, const QString& section)
{
    // The same defaults as InitFromRegistry, so saved settings are read back from the same place.
    const QString app = orDefault(application, QStringLiteral("QuorVYXDiff"));
    const QString group = orDefault(section, QStringLiteral("Global"));
    BBConnect1->SaveSettings(app, group);
    host::UserSettings settings(app);
    // serverMode_ is stored inverted: server mode writes "0".
    settings.setValue(group, KeyUseExisting, serverMode_ ? QStringLiteral("0") : QStringLiteral("1"));
    settings.setValue(group, KeyShowAdvanced, showAdvanced_ ? QStringLiteral("1") : QStringLiteral("0"));
    settings.setValue(group, KeyExportDir, dirExport->path());
    settings.setValue(group, KeyDiffDir, txtDiffExportDir->text());
    settings.setValue(group, KeyBBDir, txtBBExportDir->text());
}

void DiffEnvironment::InitFromRegistry(const QString& application, const QString& section)
{
    const QString app = orDefault(application, QStringLiteral("QuorVYXDiff"));
    const QString group = orDefault(section, QStringLiteral("Global"));
    BBConnect1->InitFromRegistry(app, group);
    const host::UserSettings settings(app);
    // A missing value reads as "0" and so selects server mode; any stored value other than "0"
    // selects folder mode. Either way the click handling runs and Change is emitted.
    selectServerMode(settings.value(group, KeyUseExisting, QStringLiteral("0")) == QLatin1String("0"));
    const QString exportDir = settings.value(group, KeyExportDir);
    // An empty stored folder leaves DirCtrl's current path in place.
    if (!exportDir.isEmpty())
        dirExport->setPath(exportDir);
    txtDiffExportDir->setText(settings.value(group, KeyDiffDir));
    txtBBExportDir->setText(settings.value(group, KeyBBDir));
    ArrangeSide();
}

void DiffEnvironment::InitToolTips()
{
    // The logon control's own tooltips are set by BBConnect itself, before the panel's fields get
    // theirs.
    BBConnect1->InitToolTips();
    txtBBExportDir->setToolTip(QStringLiteral(
        "Any directory that is available both from your Broadbase computer as from the local computer. What you "
        "type in here will be used by the Broadbase server."));
    txtDiffExportDir->setToolTip(QStringLiteral(
        "Any directory that is available both from your Broadbase computer as from the local computer. What you "
        "type in here will be used by the local machine (this program)."));
    optBBExport->setToolTip(QStringLiteral("Click here if you want to investigate schemas from a Broadbase server"));
    optUseExistingExport->setToolTip(QStringLiteral("Click here if you want to investigate schemas from a directory"));
    dirExport->SetToolTip(QStringLiteral("Select any directory containing export files."));
}
