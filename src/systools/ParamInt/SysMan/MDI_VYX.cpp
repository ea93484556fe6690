/*
 * Builds the console's main window: a multiple-document area under menus whose items open the
 * parameter dialogs, the metadata reports and the version box, or start the other programs by
 * name. Every menu action except Exit runs inside host::guarded. A file-scope pointer records the
 * window for instance(). A start-up timer that stops on its first tick lets Form_Load wait in a
 * nested event loop until it fires.
 */
#include "MDI_VYX.h"

#include "SysManModule.h"
#include "frmODBCLogon.h"
#include "frmVersion.h"

#include "cubereports/MetaSelMain.h"

#include "host/Guard.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QTimer>

namespace {
// Set by the most recently constructed window and cleared only by that same window's destructor,
// so an older window's destruction leaves a newer one in place; nullptr before any window exists.
MDI_VYX* mainWindow = nullptr;
}

MDI_VYX::MDI_VYX(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDI_VYX"));
    setWindowTitle(SysMan::ProgramTitle);
    setAttribute(Qt::WA_QuitOnClose, true);

    workspace_ = new QMdiArea(this);
    workspace_->setObjectName(QStringLiteral("workspace"));
    workspace_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(workspace_);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &MDI_VYX::Timer1_Timer);

    buildMenus();
    mainWindow = this;
}

MDI_VYX::~MDI_VYX()
{
    if (mainWindow == this)
        mainWindow = nullptr;
}

MDI_VYX* MDI_VYX::instance()
{
    return mainWindow;
}

QAction* MDI_VYX::addItem(QMenu* menu, const char* name, const QString& caption)
{
    // A caption of "-" makes a separator instead of an item; the name still goes on the
    // separator's action.
    QAction* action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void MDI_VYX::buildMenus()
{
    auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        // The menu and its action in the menu bar carry the same object name.
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // Each item that starts a program gets its own closure holding the program name, and
    // RunUtility runs inside host::guarded, so whatever it raises is handled there and the console
    // goes on.
    auto runs = [](const QString& program) { return [program] { host::guarded([&] { SysMan::RunUtility(program); }); }; };

    QMenu* mnuFile = addMenu("mnuFile", QStringLiteral("&File"));
    connect(addItem(mnuFile, "mnuExit", QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

    QMenu* mnuSysMan = addMenu("mnuSysMan", QStringLiteral("&Broadbase"));
    QAction* mnuParam = addItem(mnuSysMan, "mnuParam", QStringLiteral("&Configure Parameters"));
    connect(mnuParam, &QAction::triggered, this, &MDI_VYX::mnuParam_Click);
    connect(addItem(mnuSysMan, "mnuCompare", QStringLiteral("Compare &Broadbase Scripts")), &QAction::triggered,
            this, runs(QStringLiteral("SchemaCompare")));

    QMenu* mnuCubes = addMenu("mnuCubes", QStringLiteral("&Cubes"));
    connect(addItem(mnuCubes, "mnuImportTQD", QStringLiteral("&Import...")), &QAction::triggered, this,
            runs(QStringLiteral("CubeDefReader")));
    connect(addItem(mnuCubes, "mnuExportTQD", QStringLiteral("&Export...")), &QAction::triggered, this,
            runs(QStringLiteral("CubeDefWriter")));
    addItem(mnuCubes, "mnuSep", QStringLiteral("-"));
    connect(addItem(mnuCubes, "mnuCubeRefresh", QStringLiteral("&Process...")), &QAction::triggered, this,
            runs(QStringLiteral("CubeRefresh")));
    addItem(mnuCubes, "mnuSep2", QStringLiteral("-"));
    QAction* mnuMetaData = addItem(mnuCubes, "mnuMetaData", QStringLiteral("&Metadata reports"));
    connect(mnuMetaData, &QAction::triggered, this, &MDI_VYX::mnuMetaData_Click);

    QMenu* mnuHelp = addMenu("mnuHelp", QStringLiteral("&Help"));
    connect(addItem(mnuHelp, "mnuVersion", QStringLiteral("&Version")), &QAction::triggered, this,
            &MDI_VYX::mnuVersion_Click);
}

void MDI_VYX::Form_Load()
{
    Timer1->setInterval(1000);
    Timer1->start();
    // Blocks for each next event until Timer1_Timer sets the flag, about one second after start.
    // The flag is never reset: a later call starts the timer again, yet returns at once, and the
    // signal is emitted once more when it fires.
    while (!startupTimerFired_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void MDI_VYX::Timer1_Timer()
{
    // Stopping first makes each start fire once; the flag is set before the signal, so a connected
    // slot already sees startupTimerFired() true.
    Timer1->stop();
    startupTimerFired_ = true;
    emit startupTimerElapsed();
}

void MDI_VYX::mnuParam_Click()
{
    host::guarded([this] { frmODBCLogon::ShowParameterDialogs(this); });
}

void MDI_VYX::mnuMetaData_Click()
{
    // The report component runs its own windows modally on this thread; whatever it raises is shown
    // here and the console goes on.
    host::guarded([] {
        cubereports::MetaSelMain reports;
        reports.StartReport();
    });
}

void MDI_VYX::mnuVersion_Click()
{
    host::guarded([this] {
        // The version box is modal and lives only until the guarded lambda returns.
        frmVersion about(this);
        about.exec();
    });
}
