/*
 * The program's start-up window. Its constructor builds the layout, routes the three buttons
 * through host::guarded and then runs Form_Load, which checks the environment and resets the work
 * folder before filling in the texts. Each compare button creates its wizard once, deleted when it
 * closes, and brings that wizard forward. Whenever the program shows this window, Form_Activate
 * refreshes the status bar. A close runs Form_QueryUnload, which removes the work folder and asks
 * the user if the folder is still there; only after that check passes are the wait window and the
 * wizards closed and unloaded emitted.
 */
#include "frmMain.h"

#include "Core.h"
#include "FileFunctions.h"
#include "FormMetrics.h"
#include "Resources.h"
#include "SchemaCompareSpecific.h"
#include "StBar.h"
#include "frmSchemas.h"
#include "frmScripts.h"

#include "host/BusyCursor.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/WindowActivation.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString Title = QStringLiteral("QuorVYX Difference Detector");

} // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmMain"));
    setFont(formFont());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    lblMain1 = new QLabel(Frame1);
    lblMain1->setObjectName(QStringLiteral("lblMain1"));
    lblMain1->setWordWrap(true);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(lblMain1);

    cmdSchemas = new QPushButton(this);
    cmdSchemas->setObjectName(QStringLiteral("cmdSchemas"));
    lblMainSchemas = new QLabel(this);
    lblMainSchemas->setObjectName(QStringLiteral("lblMainSchemas"));
    lblMainSchemas->setWordWrap(true);
    cmdScripts = new QPushButton(this);
    cmdScripts->setObjectName(QStringLiteral("cmdScripts"));
    lblMainScripts = new QLabel(this);
    lblMainScripts->setObjectName(QStringLiteral("lblMainScripts"));
    lblMainScripts->setWordWrap(true);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    StBar1 = new StBar(this);
    StBar1->setObjectName(QStringLiteral("StBar1"));
    // The status bar is fixed at its own hinted height, so it does not grow when the window does.
    StBar1->setFixedHeight(StBar1->sizeHint().height());

    auto* choices = new QGridLayout;
    choices->addWidget(cmdSchemas, 0, 0);
    choices->addWidget(lblMainSchemas, 0, 1);
    choices->addWidget(cmdScripts, 1, 0);
    choices->addWidget(lblMainScripts, 1, 1);
    // Column 1 takes all the spare width, so the buttons keep their size and the explanations wrap
    // beside them.
    choices->setColumnStretch(1, 1);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(choices);
    layout->addLayout(exitRow);
    layout->addWidget(StBar1);
    host::keepTextsWholeAtMinimumSize(this);

    connect(cmdSchemas, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdSchemas_Click(); }); });
    connect(cmdScripts, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdScripts_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdExit_Click(); }); });

    // Shown at start and shown again by a wizard as it closes: the status bar is brought up to date.
    host::whenShownByProgram(this, [this] { host::guarded([this] { Form_Activate(); }); });
    // Form_Load runs last, once every widget it writes to exists.
    Form_Load();
}

frmMain::~frmMain()
{
    // The wizards get no Qt parent, because WizardWindow passes null to QWidget, so a wizard still
    // open is deleted here. One that has closed was deleted on close, its QPointer is null and
    // deleting it does nothing.
    delete schemas_;
    delete scripts_;
}

frmSchemas* frmMain::schemasWizard() const
{
    return schemas_;
}

frmScripts* frmMain::scriptsWizard() const
{
    return scripts_;
}

void frmMain::Form_Load()
{
    setWindowTitle(Title);
    // When the check fails, the window keeps only its title, loaded_ stays false and the labels
    // and buttons stay without text.
    if (!CheckEnvironment())
        return;
    ResetWorkFolder();
    lblMain1->setText(DescriptionText());
    lblMainSchemas->setText(QStringLiteral("Use this option to compare entire schemas to their original versions"));
    lblMainScripts->setText(QStringLiteral("Use this option to compare two scripts to each other"));
    cmdSchemas->setText(QStringLiteral("Compare &schemas"));
    cmdScripts->setText(QStringLiteral("Compare s&cripts"));
    loaded_ = true;
}

void frmMain::Form_Activate()
{
    StBar1->Update();
}

void frmMain::cmdSchemas_Click()
{
    // Only one wizard of each kind exists. A click while it is open brings the same window
    // forward; after it has closed and been deleted, the QPointer is null and a new one is built.
    if (!schemas_) {
        schemas_ = new frmSchemas(this);
        schemas_->setAttribute(Qt::WA_DeleteOnClose);
    }
    schemas_->show();
    schemas_->raise();
    schemas_->activateWindow();
}

void frmMain::cmdScripts_Click()
{
    if (!scripts_) {
        scripts_ = new frmScripts(this);
        scripts_->setAttribute(Qt::WA_DeleteOnClose);
    }
    scripts_->show();
    scripts_->raise();
    scripts_->activateWindow();
}

void frmMain::cmdExit_Click()
{
    // The wait window and the wizards are closed before the main window; close() still goes
    // through closeEvent and its query.
    UnloadWaitWindow();
    unloadWizards();
    close();
}

void frmMain::unloadWizards()
{
    if (scripts_)
        scripts_->close();
    if (schemas_)
        schemas_->close();
}

bool frmMain::Form_QueryUnload()
{
    // The busy cursor starts only after the folder removal and the status update. It is dropped
    // again before the message box, so the user answers the box with the normal cursor.
    std::optional<host::BusyCursor> busy;
    RemoveWorkFolder();
    StBar1->Update();
    busy.emplace();
    // If the work folder survived the removal, OK lets the program end with the folder in place
    // and Cancel keeps the program running.
    if (FolderExists(WorkFolder())) {
        busy.reset();
        return host::msgBox(NotDeletedText(), host::mb::OkCancel, Title) == host::mb::Ok;
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // A close that arrives after one was already accepted goes through without removing the folder
    // or asking again.
    if (closed_) {
        event->accept();
        return;
    }
    bool close = true;
    // close starts as true, so if Form_QueryUnload never returns a value, the window still closes.
    host::guarded([this, &close] { close = Form_QueryUnload(); });
    if (!close) {
        event->ignore();
        return;
    }
    // Set before the unloading below, so any further close request during it is accepted at once.
    closed_ = true;
    // Every other window of the program goes with the main window.
    UnloadWaitWindow();
    unloadWizards();
    event->accept();
    emit unloaded();
}
