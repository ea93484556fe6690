/*
 * Runs the start window of the meta data reports: the user names an OLAP server, tests the
 * connection or starts a cubes, dimensions or roles report. startReport makes the report through
 * createReport_, connects when no connection is known, stores the server name, and hides the
 * window while the report's ShowForm runs. connected_ is cleared on every edit of the name, so the
 * next report connects again, and the server object is shared with each report. ShowModal waits in
 * its own event loop until Exit or the close box emits unloaded.
 */
#include "cubereports/frmMain.h"

#include "cubereports/Messages.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/ReportSettings.h"
#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/Guard.h"
#include "olap/OlapServer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace cubereports {

// The report factory starts as makeReport.
frmMain::frmMain(QWidget* parent) : QDialog(parent), createReport_(&frmMain::makeReport)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quor - OLAP: meta data reports"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    frConnection = new QGroupBox(QStringLiteral("Connect to OLAP Server:"), this);
    frConnection->setObjectName(QStringLiteral("frConnection"));
    lblServer = new QLabel(QStringLiteral("&Servername:"), frConnection);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    txtServer = new QLineEdit(frConnection);
    txtServer->setObjectName(QStringLiteral("txtServer"));
    txtServer->setToolTip(QStringLiteral("Enter the name of the server"));
    lblServer->setBuddy(txtServer);
    auto* connectionLayout = new QHBoxLayout(frConnection);
    connectionLayout->addWidget(lblServer);
    connectionLayout->addWidget(txtServer, 1);

    cmdTestCon = new QPushButton(QStringLiteral("&Test connection"), this);
    cmdTestCon->setObjectName(QStringLiteral("cmdTestCon"));
    cmdTestCon->setToolTip(QStringLiteral("Test the connection"));

    frReport = new QGroupBox(QStringLiteral("Report on:"), this);
    frReport->setObjectName(QStringLiteral("frReport"));
    cmdCubes = new QPushButton(QStringLiteral("&Cubes"), frReport);
    cmdCubes->setObjectName(QStringLiteral("cmdCubes"));
    cmdCubes->setToolTip(QStringLiteral("Generate cubes report"));
    cmdDimensions = new QPushButton(QStringLiteral("&Dimensions"), frReport);
    cmdDimensions->setObjectName(QStringLiteral("cmdDimensions"));
    cmdDimensions->setToolTip(QStringLiteral("Generate dimensions report"));
    cmdRoles = new QPushButton(QStringLiteral("&Roles"), frReport);
    cmdRoles->setObjectName(QStringLiteral("cmdRoles"));
    cmdRoles->setToolTip(QStringLiteral("Generate roles report"));
    auto* reportLayout = new QHBoxLayout(frReport);
    reportLayout->addWidget(cmdCubes);
    reportLayout->addWidget(cmdDimensions);
    reportLayout->addWidget(cmdRoles);

    cmdClose = new QPushButton(QStringLiteral("E&xit"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    // Enter always tests the connection.
    for (QPushButton* button : {cmdCubes, cmdDimensions, cmdRoles, cmdClose})
        button->setAutoDefault(false);
    cmdTestCon->setAutoDefault(false);
    cmdTestCon->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(frConnection, 0, 0);
    layout->addWidget(cmdTestCon, 0, 1, Qt::AlignBottom);
    layout->addWidget(frReport, 1, 0);
    layout->addWidget(cmdClose, 1, 1, Qt::AlignBottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(txtServer, cmdTestCon);
    setTabOrder(cmdTestCon, cmdCubes);
    setTabOrder(cmdCubes, cmdDimensions);
    setTabOrder(cmdDimensions, cmdRoles);
    setTabOrder(cmdRoles, cmdClose);

    connect(txtServer, &QLineEdit::textChanged, this, [this] { txtServer_Change(); });
    // Handlers that connect or run a report go through host::guarded; Exit and the text edit do
    // not.
    connect(cmdTestCon, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdTestCon_Click(); }); });
    connect(cmdCubes, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdCubes_Click(); }); });
    connect(cmdDimensions, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdDimensions_Click(); }); });
    connect(cmdRoles, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdRoles_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Loaded at construction so the field already holds the last server.
    Form_Load();
}

frmMain::~frmMain() = default;

std::unique_ptr<MetaSelReport> frmMain::makeReport(ReportKind kind)
{
    switch (kind) {
    case ReportKind::Cubes: return std::make_unique<MetaSelCube>();
    case ReportKind::Dimensions: return std::make_unique<MetaSelDim>();
    case ReportKind::Roles: return std::make_unique<MetaSelRole>();
    }
    // Reached only for a value outside the three kinds.
    return nullptr;
}

void frmMain::Form_Load()
{
    txtServer->setText(settings::lastServer());
    connected_ = false;
}

void frmMain::ShowModal()
{
    // The window's own modal loop, not the dialog's: the window hides while a report runs, and that
    // must not end its showing.
    setWindowModality(Qt::ApplicationModal);
    show();
    // If the window was already unloaded, unloaded has been emitted and a loop started now would
    // never quit.
    if (unloaded_)
        return;
    QEventLoop loop;
    connect(this, &frmMain::unloaded, &loop, &QEventLoop::quit);
    // DialogExec runs the loop as a dialog's own modal loop would.
    loop.exec(QEventLoop::DialogExec);
}

void frmMain::txtServer_Change()
{
    connected_ = false;
}

bool frmMain::ConnectServer()
{
    try {
        // This window lets go of the previous server before a new one is made; a report handed
        // that server may still hold it.
        server_.reset();
        server_ = std::make_shared<olap::OlapServer>();
        host::BusyCursor busy;
        server_->Connect(txtServer->text());
        connected_ = true;
        return true;
    } catch (const host::Error& error) {
        server_.reset();
        // The number and text are kept for connectionFailure's details message.
        lastErrorNumber_ = QString::number(static_cast<std::int32_t>(error.number()));
        lastErrorDescription_ = error.description();
    } catch (const std::exception& error) {
        server_.reset();
        // A failure that is not a host error has no number, so 0 is shown.
        lastErrorNumber_ = QStringLiteral("0");
        lastErrorDescription_ = QString::fromLocal8Bit(error.what());
    }
    return false;
}

void frmMain::connectionFailure()
{
    // The second button, No, is the default, so Enter does not open the details.
    const int answer = reportMessage(QStringLiteral("Unable to connect to server: ") + txtServer->text() +
                                         QStringLiteral("\r\nDo you wish to see details?"),
                                     host::mb::YesNo | host::mb::DefaultButton2);
    if (answer == host::mb::Yes)
        reportMessage(QStringLiteral("Error message: ") + lastErrorDescription_ + QStringLiteral("\r\nError number: ") +
                      lastErrorNumber_);
}

void frmMain::cmdTestCon_Click()
{
    if (ConnectServer())
        reportMessage(text::ConnectionSuccessful);
    else
        connectionFailure();
}

void frmMain::startReport(ReportKind kind)
{
    if (txtServer->text().isEmpty()) {
        reportMessage(text::SelectServerFirst, host::mb::OkOnly | host::mb::Exclamation);
        return;
    }
    std::unique_ptr<MetaSelReport> report = createReport_(kind);
    report->setServerName(txtServer->text());
    // A connection already made with this name is reused without connecting again.
    if (!connected_ && !ConnectServer()) {
        connectionFailure();
        return;
    }
    // Stored only once a connection is known to work, so the next start offers a name that
    // connected.
    settings::setLastServer(txtServer->text());
    report->setDSOServer(server_);
    report->setInitMode(imApplication);

    hide();
    try {
        report->ShowForm();
    } catch (...) {
        show();
        throw;
    }
    show();
    // Releasing the report deletes the pages it made.
    report.reset();
}

void frmMain::cmdClose_Click()
{
    // Ends the showing once; a close event after Exit does not emit unloaded twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    hide();
    emit unloaded();
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // no cancel button
        return;
    }
    QDialog::keyPressEvent(event);
}

// The close box unloads the window as Exit does.
void frmMain::closeEvent(QCloseEvent* event)
{
    cmdClose_Click();
    event->accept();
}

} // namespace cubereports
