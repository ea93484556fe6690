/*
 * A logon widget with server, user and password fields and an optional data-source row, laid out
 * in twips and converted to pixels. While the data-source box is unchecked, the data source
 * follows the server name as "BB_AUTO_DS_" plus that name. Checking the box fills the list from
 * the system's data source names. `getADOConnection` starts the server, refuses a data source that
 * is not in the list, and opens a connection with the typed user and password. `SettingsOK` and
 * `exportSchema` build on that same logon. `SaveSettings` and `InitFromRegistry` store and restore
 * user, server and data source per application and section, with empty arguments replaced by
 * defaults.
 */
#include "BBConnect.h"

#include "Core.h"
#include "FormMetrics.h"
#include "Resources.h"

#include "ado/Connection.h"
#include "ado/DataSources.h"
#include "host/CodePage.h"
#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/Error.h"
#include "host/UserSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// Sizes are in twips and go through `host::twipsToPixels` before use.
constexpr int DesignWidth = 3060;
constexpr int DesignHeight = 2670;
// Heights that show or hide the data-source row, which begins at 1920.
constexpr int BasicHeight = 1900;
// The combo box ends at 2280 + 315 = 2595 twips, so 2775 shows the whole row; 1900 stops just
// above the check box at 1920.
constexpr int AdvancedHeight = 2775;

// Only the data source name is appended; user and password go to `open()` separately.
const QString ConnectionStringStart = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=");

// Example: an empty application with fallback "BBConnect" yields "BBConnect"; any non-empty value
// is kept as given.
QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

// Value names inside the settings group chosen in `SaveSettings` and `InitFromRegistry`.
const QString KeyUser = QStringLiteral("LAST_USER");
const QString KeyServer = QStringLiteral("LAST_BBSRV");
const QString KeyDataSource = QStringLiteral("LAST_BBDSN");

} // namespace

BBConnect::BBConnect(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BBConnect"));
    setFont(formFont());
    lblServerName = new QLabel(QStringLiteral("Broadbase Computer &Name:"), this);
    lblServerName->setObjectName(QStringLiteral("lblServerName"));
    lblServerName->setGeometry(twipsRect(0, 0, 2175, 255));
    txtBBServer = new QLineEdit(this);
    txtBBServer->setObjectName(QStringLiteral("txtBBServer"));
    txtBBServer->setGeometry(twipsRect(0, 240, 3015, 300));
    lblUser = new QLabel(QStringLiteral("&User:"), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    lblUser->setGeometry(twipsRect(0, 600, 1935, 255));
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setGeometry(twipsRect(0, 840, 3015, 300));
    lblPswd = new QLabel(QStringLiteral("&Password:"), this);
    lblPswd->setObjectName(QStringLiteral("lblPswd"));
    lblPswd->setGeometry(twipsRect(0, 1200, 1695, 375));
    // This label is 375 twips tall against 255 for the others, so top alignment keeps its text
    // level with theirs.
    lblPswd->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtPswd = new QLineEdit(this);
    txtPswd->setObjectName(QStringLiteral("txtPswd"));
    txtPswd->setGeometry(twipsRect(0, 1440, 3015, 300));
    host::makePasswordBox(txtPswd);
    chkODBC = new QCheckBox(QStringLiteral("ODBC &data source:"), this);
    chkODBC->setObjectName(QStringLiteral("chkODBC"));
    chkODBC->setGeometry(twipsRect(0, 1920, 2775, 255));
    cboODBC = new QComboBox(this);
    cboODBC->setObjectName(QStringLiteral("cboODBC"));
    // Indented 480 twips, under the check box's text.
    cboODBC->setGeometry(twipsRect(480, 2280, 2535, 315));
    // Editable so a name outside the list can be typed; `NoInsert` keeps a typed name out of the
    // items, so `DataSourceMissing` still reports it.
    cboODBC->setEditable(true);
    cboODBC->setInsertPolicy(QComboBox::NoInsert);

    // Each caption is fitted after its text is set.
    for (QWidget* caption : {static_cast<QWidget*>(lblServerName), static_cast<QWidget*>(lblUser),
                             static_cast<QWidget*>(lblPswd), static_cast<QWidget*>(chkODBC)})
        host::fitWidth(caption);
    // The buddies make the `&` mnemonics move focus into the edit boxes.
    lblServerName->setBuddy(txtBBServer);
    lblUser->setBuddy(txtUser);
    lblPswd->setBuddy(txtPswd);
    setTabOrder(txtBBServer, txtUser);
    setTabOrder(txtUser, txtPswd);
    setTabOrder(txtPswd, chkODBC);
    setTabOrder(chkODBC, cboODBC);
    // `setAdvanced` later changes only the height; this width stays.
    resize(host::twipsToPixels(DesignWidth), host::twipsToPixels(DesignHeight));

    connect(txtBBServer, &QLineEdit::textChanged, this, &BBConnect::txtBBServer_Change);
    // User and password changes re-emit the `LogonChange` signal directly.
    connect(txtUser, &QLineEdit::textChanged, this, &BBConnect::LogonChange);
    connect(txtPswd, &QLineEdit::textChanged, this, &BBConnect::LogonChange);
    // `clicked` does not fire on `setChecked`, so `InitFromRegistry` calls `chkODBC_Click` itself.
    connect(chkODBC, &QCheckBox::clicked, this, &BBConnect::chkODBC_Click);

    ResetFields();
}

void BBConnect::ResetFields()
{
    // Enabling leaves the server text alone; the line below clears it.
    setRemoteEnabled(true);
    txtBBServer->setText(QString());
    txtUser->setText(QString());
    txtPswd->setText(QString());
    chkODBC->setChecked(false);
    cboODBC->clear();
    cboODBC->setEnabled(false);
}

void BBConnect::setAdvanced(bool advanced)
{
    advanced_ = advanced;
    resize(width(), host::twipsToPixels(advanced ? AdvancedHeight : BasicHeight));
    // Out of sight is not out of reach for the keyboard: the row is hidden as well.
    chkODBC->setVisible(advanced);
    cboODBC->setVisible(advanced);
}

QString BBConnect::AutoDataSource() const
{
    // Example: server "dbhost" gives "BB_AUTO_DS_dbhost".
    return QStringLiteral("BB_AUTO_DS_") + txtBBServer->text();
}

QString BBConnect::ChosenDataSource() const
{
    // While unchecked, the automatic name is used whatever the combo box shows.
    return chkODBC->isChecked() ? cboODBC->currentText() : AutoDataSource();
}

bool BBConnect::DataSourceMissing() const
{
    const QString chosen = ChosenDataSource();
    // Exact, case-sensitive match against the list items only. The items come from
    // `FillDataSourceList` alone, so before the first fill even the automatic name counts as
    // missing.
    for (int i = 0; i < cboODBC->count(); ++i) {
        if (cboODBC->itemText(i) == chosen)
            return false;
    }
    return true;
}

void BBConnect::FillDataSourceList()
{
    cboODBC->clear();
    const QStringList names = ado::dataSourceNames();
    cboODBC->addItems(names);
    // An empty system list leaves no item selected.
    if (!names.isEmpty())
        cboODBC->setCurrentIndex(0);
}

void BBConnect::chkODBC_Click()
{
    if (chkODBC->isChecked()) {
        FillDataSourceList();
        cboODBC->setEnabled(true);
    } else {
        cboODBC->setEnabled(false);
    }
    // Runs in both branches: after checking, the automatic name is shown rather than the first
    // item, and it is selected if the list holds it.
    cboODBC->setCurrentText(AutoDataSource());
}

void BBConnect::txtBBServer_Change()
{
    // Only while the box is unchecked does the shown name follow the server.
    if (!chkODBC->isChecked())
        cboODBC->setCurrentText(AutoDataSource());
    // Server changes raise the same signal as user and password changes.
    emit LogonChange();
}

std::unique_ptr<ado::Connection> BBConnect::getADOConnection()
{
    // When `StartServer` returns false, nothing further is tried.
    if (!StartServer(txtBBServer->text()))
        return nullptr;
    try {
        const QString user = txtUser->text();
        const QString password = txtPswd->text();
        const QString dataSource = ChosenDataSource();
        // Checked before any connection object is made, so an unknown name never reaches the
        // driver.
        if (DataSourceMissing()) {
            ShowError(NoDataSourceText(dataSource));
            return nullptr;
        }
        auto connection = std::make_unique<ado::Connection>();
        connection->setConnectionString(ConnectionStringStart + dataSource);
        // The connection string set above carries the data source, so the first argument is left
        // empty.
        connection->open(QString(), user, password);
        return connection;
    } catch (const host::Error& error) {
        ShowError(error.description());
    } catch (const std::exception& error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    return nullptr;
}

bool BBConnect::SettingsOK()
{
    // An empty password stops here, before any server is started.
    if (txtPswd->text().isEmpty()) {
        ShowError(QStringLiteral("User or password is missing"));
        return false;
    }
    std::unique_ptr<ado::Connection> connection = getADOConnection();
    if (!connection)
        return false;
    try {
        // A failing close returns false without a message.
        connection->close();
        return true;
    } catch (const host::Error&) {
        return false;
    }
}

void BBConnect::exportSchema(const QString& schema, const QString& folder)
{
    // The server learns the folder from idba's script, which is in the Windows-1252 code page. A
    // name that code page cannot carry (a byte that is not UTF-8, a character it lacks) would reach
    // the server as another name, and the server would export into a folder of that name.
    if (!host::toWindows1252Exact(folder))
        throw host::Error(52,
                          QStringLiteral("The folder %1 cannot be named to the Broadbase server: its name holds "
                                         "characters that the server's scripts cannot carry")
                              .arg(folder),
                          QStringLiteral("SchemaCompare"));
    // The script is built from the schema and folder and run with the three field values.
    QString script = ExportScript(schema, folder);
    const QString output = RunIdbaScriptAsUser(txtBBServer->text(), txtUser->text(), txtPswd->text(), script);
    // An empty result means no error line; an error is shown, not thrown, so the caller goes on.
    const QString errorLine = FindIdbaError(output);
    if (!errorLine.isEmpty())
        ShowError(errorLine);
}

QString BBConnect::bbServerName() const
{
    return txtBBServer->text();
}

bool BBConnect::RemoteEnabled() const
{
    return txtBBServer->isEnabled();
}

void BBConnect::setRemoteEnabled(bool enabled)
{
    txtBBServer->setEnabled(enabled);
    // An editable box has the window colour, a fixed one the colour of a button.
    const QPalette application = QApplication::palette();
    QPalette palette = txtBBServer->palette();
    // All three colour groups get the same base colour, so the box keeps it whether enabled,
    // inactive or disabled.
    const QColor background = application.color(enabled ? QPalette::Base : QPalette::Button);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    txtBBServer->setPalette(palette);
    // Disabling replaces the text with `LocalServerName()`; enabling again keeps that text.
    if (!enabled)
        txtBBServer->setText(LocalServerName());
}

void BBConnect::SaveSettings(const QString& application, const QString& section)
{
    host::UserSettings settings(orDefault(application, QStringLiteral("QuorVYX")));
    const QString group = orDefault(section, QStringLiteral("BBConnect"));
    settings.setValue(group, KeyUser, txtUser->text());
    settings.setValue(group, KeyServer, bbServerName());
    // An unchecked box saves an empty value, so the next `InitFromRegistry` leaves it unchecked
    // and follows the server.
    settings.setValue(group, KeyDataSource, chkODBC->isChecked() ? ChosenDataSource() : QString());
}

void BBConnect::InitFromRegistry(const QString& application, const QString& section)
{
    const host::UserSettings settings(orDefault(application, QStringLiteral("QuorVYX")));
    const QString group = orDefault(section, QStringLiteral("BBConnect"));

    // "ADMIN" when no user is stored.
    txtUser->setText(settings.value(group, KeyUser, QStringLiteral("ADMIN")));

    QString server = settings.value(group, KeyServer);
    // With the remote server disabled, a stored server is ignored and `LocalServerName()` is used;
    // `setRemoteEnabled(false)` must therefore come before this call.
    if (!RemoteEnabled())
        server.clear();
    txtBBServer->setText(server.isEmpty() ? LocalServerName() : server);

    // Both branches of the check box run once, so that the data-source list is always read.
    const QString dataSource = settings.value(group, KeyDataSource);
    const bool stored = !dataSource.isEmpty();
    // Example with "DS1" stored: unchecked plus a click disables the list; checked plus a click
    // fills and enables it; then "DS1" is set as the text.
    chkODBC->setChecked(!stored);
    chkODBC_Click();
    chkODBC->setChecked(stored);
    chkODBC_Click();
    if (stored)
        cboODBC->setCurrentText(dataSource);
}

void BBConnect::InitToolTips()
{
    txtBBServer->setToolTip(QStringLiteral("The name of the computer on which the Broadbase server is located"));
    txtUser->setToolTip(QStringLiteral("Broadbase user with Administrator's privileges"));
    txtPswd->setToolTip(QStringLiteral("The password of the Broadbase user mentioned above"));
    cboODBC->setToolTip(QStringLiteral("Select the ODBC connection to the Broadbase server"));
    chkODBC->setToolTip(QStringLiteral("Click here to select a non-default ODBC source name"));
}
