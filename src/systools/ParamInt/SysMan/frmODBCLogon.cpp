/*
 * The logon dialog for the parameter window: it picks an ODBC data source and user, opens the
 * parameter window's connection with them and starts that window. ShowParameterDialogs is the
 * entry point. It runs the logon modally, takes the frmGeneric that a successful OK built and runs
 * it once the logon dialog is gone. lastLogon holds the values of the latest OK for the whole
 * program run, and done writes its data source and user to the user's settings on every close. A
 * failed OK discards the window, so each try starts with a fresh window and connection.
 */
#include "frmODBCLogon.h"

#include "frmGeneric.h"

#include "ado/Connection.h"
#include "ado/DataSources.h"
#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/UserSettings.h"
#include "host/WindowPlacement.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dialog's per-user settings: the data source and user of the last logon. The password is
// never kept.
class LogonSettings {
public:
    QString lastServer() const { return settings_.value(section, QStringLiteral("LastServer")); }
    QString lastUser() const { return settings_.value(section, QStringLiteral("LastUser")); }
    void store(const QString& server, const QString& user)
    {
        settings_.setValue(section, QStringLiteral("LastServer"), server);
        settings_.setValue(section, QStringLiteral("LastUser"), user);
    }

private:
    // The values live in the "VYX" section of the "Parameter" user settings.
    inline static const QString section = QStringLiteral("VYX");
    host::UserSettings settings_{QStringLiteral("Parameter")};
};

// What the last OK took from the dialog, kept while the program runs: closing the dialog by its
// frame stores these. The password is cleared as soon as the connection attempt is over.
struct LastLogon {
    QString dataSource;
    QString user;
    QString password;
};

LastLogon& lastLogon()
{
    // There is one instance for the whole program, made on first use and shared by every logon
    // dialog.
    static LastLogon last;
    return last;
}

} // namespace

frmODBCLogon::frmODBCLogon(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmODBCLogon"));
    setWindowTitle(QStringLiteral("ODBC Logon to Broadbase Server"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    fraConnection = new QGroupBox(this);
    fraConnection->setObjectName(QStringLiteral("fraConnection"));
    // Label i belongs to field i: data source, user, password.
    for (int i = 0; i < 3; ++i) {
        lblLabels[i] = new QLabel(fraConnection);
        lblLabels[i]->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
    }
    cboDSNList = new QComboBox(fraConnection);
    cboDSNList->setObjectName(QStringLiteral("cboDSNList"));
    cboDSNList->setEditable(false);
    txtUID = new QLineEdit(fraConnection);
    txtUID->setObjectName(QStringLiteral("txtUID"));
    txtPWD = new QLineEdit(fraConnection);
    txtPWD->setObjectName(QStringLiteral("txtPWD"));
    host::makePasswordBox(txtPWD);
    lblLabels[0]->setBuddy(cboDSNList);
    lblLabels[1]->setBuddy(txtUID);
    lblLabels[2]->setBuddy(txtPWD);
    auto* grid = new QGridLayout(fraConnection);
    QWidget* fields[] = {cboDSNList, txtUID, txtPWD};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(lblLabels[i], i, 0);
        grid->addWidget(fields[i], i, 1);
    }
    grid->setColumnMinimumWidth(1, 220);

    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraConnection);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    host::centreOnScreenWhenShown(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdCancel_Click(); }); });

    // The boxes are filled in the constructor, so the dialog is ready before it is shown.
    Form_Load();
}

frmODBCLogon::~frmODBCLogon() = default;

void frmODBCLogon::Form_Load()
{
    setWindowTitle(QStringLiteral("ODBC Logon to Broadbase server"));
    cmdOK->setText(QStringLiteral("&OK"));
    cmdCancel->setText(QStringLiteral("&Cancel"));
    fraConnection->setTitle(QStringLiteral("Connect Values:"));
    lblLabels[0]->setText(QStringLiteral("&DSN:"));
    lblLabels[1]->setText(QStringLiteral("&UID:"));
    lblLabels[2]->setText(QStringLiteral("&Password:"));

    // Fills the list and selects the first entry. The remembered server below then overrides that
    // choice.
    GetDSNsAndDrivers();

    const LogonSettings settings;
    const QString lastServer = settings.lastServer();
    if (!lastServer.isEmpty()) {
        int found = -1;
        // The search runs from the end and stops at the first hit. For the list {A, B} and a last
        // server "C", found stays -1, nothing is selected, and the focus goes to the list.
        for (int i = cboDSNList->count() - 1; i >= 0 && found < 0; --i) {
            if (cboDSNList->itemText(i) == lastServer)
                found = i;
        }
        cboDSNList->setCurrentIndex(found);
    } else {
        cboDSNList->setCurrentIndex(cboDSNList->count() > 0 ? 0 : -1);
    }
    txtUID->setText(settings.lastUser());

    // The focus starts in the first box still to be filled: with server and user known, the
    // password box, so that Enter logs on with what was typed there.
    QWidget* firstEmpty = txtPWD;
    if (cboDSNList->currentIndex() < 0)
        firstEmpty = cboDSNList;
    else if (txtUID->text().isEmpty())
        firstEmpty = txtUID;
    firstEmpty->setFocus();
}

void frmODBCLogon::GetDSNsAndDrivers()
{
    const QStringList names = ado::dataSourceNames();
    cboDSNList->addItems(names);
    // With no data sources nothing is selected, and OK will ask for a server.
    cboDSNList->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

// Opens the connection from lastLogon, not from the boxes, and does it through the parameter
// window's cnBBconn so that the window owns the connection. The busy pointer ends when the method
// returns, before the caller shows any failure. A host::Error gives its description, and any other
// std::exception gives what().
bool frmODBCLogon::OpenConnection(QString& failure)
{
    host::BusyCursor busy;
    const LastLogon& last = lastLogon();
    try {
        ado::Connection& conn = parameterWindow_->cnBBconn();
        conn.setConnectionString(QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=")
                                 + last.dataSource);
        conn.open(QString(), last.user, last.password);
        return true;
    } catch (const host::Error& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    return false;
}

void frmODBCLogon::cmdOK_Click()
{
    // Cleared before each try. The parameterTableUnavailable signal sets it during Form_Start.
    NoDB = false;
    LastLogon& last = lastLogon();
    // With no selected entry the data source is empty, whatever text the box shows.
    last.dataSource = cboDSNList->currentIndex() >= 0 ? cboDSNList->currentText() : QString();
    last.user = txtUID->text();
    last.password = txtPWD->text();

    if (last.dataSource.isEmpty()) {
        last.password.clear();
        host::msgBox(QStringLiteral("Please select a server"), host::mb::Critical);
        return;
    }

    if (!parameterWindow_) {
        parameterWindow_ = std::make_unique<frmGeneric>(parentWidget());
        // Form_Start emits the signal synchronously, so NoDB is already set when Form_Start
        // returns.
        connect(parameterWindow_.get(), &frmGeneric::parameterTableUnavailable, this, [this] { NoDB = true; });
    }
    QString failure;
    const bool opened = OpenConnection(failure);
    // The driver has had the password; nothing here needs it any more.
    last.password.clear();
    if (!opened) {
        // A failed open discards the window with its connection. The next OK builds a new one.
        parameterWindow_.reset();
        host::msgBox(failure, host::mb::Critical);
        return;
    }

    parameterWindow_->setServerName(last.dataSource);
    parameterWindow_->Form_Start();
    if (NoDB) {
        // The window closed itself and released its connection; the user may try again, with
        // what was typed still in the boxes.
        parameterWindow_.reset();
        return;
    }
    // The password box is emptied before the dialog closes successfully.
    txtPWD->clear();
    accept();
}

void frmODBCLogon::cmdCancel_Click()
{
    LastLogon& last = lastLogon();
    // Cancel wipes the program-wide values, so done stores an empty server and user over the saved
    // ones.
    last = LastLogon();
    reject();
}

void frmODBCLogon::done(int result)
{
    const LastLogon& last = lastLogon();
    // Every way of closing the dialog passes here, including the frame's close button, and stores
    // what the last OK took.
    LogonSettings().store(last.dataSource, last.user);
    QDialog::done(result);
}

void frmODBCLogon::keyPressEvent(QKeyEvent* event)
{
    // A plain Escape clicks Cancel, so it clears lastLogon just as the button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::unique_ptr<frmGeneric> frmODBCLogon::takeParameterWindow()
{
    // After this the dialog no longer holds the window, and its destructor leaves the window
    // alone.
    return std::move(parameterWindow_);
}

void frmODBCLogon::ShowParameterDialogs(QWidget* parent)
{
    // The logon dialog is destroyed at the end of this block, before the window runs. The window
    // was made with the logon's parent as its own parent, not with the logon dialog.
    std::unique_ptr<frmGeneric> window;
    {
        frmODBCLogon logon(parent);
        if (logon.exec() != QDialog::Accepted)
            return;
        window = logon.takeParameterWindow();
    }
    // The window is run modally, only when OK handed one over.
    if (window)
        window->exec();
}
