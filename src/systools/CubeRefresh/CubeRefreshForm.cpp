// The window: its pages and controls, and the wizard that leads from the server to the run.
#include "CubeRefreshForm.h"

#include "Messages.h"

#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/FormFit.h"
#include "host/ProgressList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cuberefresh {

namespace {

// Tab indices in the order buildWindow adds the pages. The loops from CubePage to ProcessPage rely
// on these numbers being consecutive.
enum Page { ServerPage = 0, CubePage = 1, DimensionPage = 2, ProcessPage = 3 };

// An item holding 1 here is a dimension of a checked cube, as DefaultDimensionSelection last
// found; the Reset button restores the checks from these marks.
constexpr int defaultSelectionRole = Qt::UserRole;

// Blanks at both ends go; other white space stays, as in the names the user typed.
QString trimBlanks(const QString& text)
{
    // Only spaces are trimmed: " \tA " becomes "\tA".
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent, const QString& tip = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

QListWidget* makeCheckList(const QString& name, const QString& tip, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setToolTip(tip);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cube and dimension names are the users' own and can be long: the list scrolls sideways to them.
    host::scrollSideways(list);
    return list;
}

// Each setCheckState on a cubeList item emits itemChanged, so on that list every row also runs
// cubeList_ItemCheck.
void setAllChecks(QListWidget* list, bool checked, bool lastToFirst)
{
    const int count = list->count();
    for (int n = 0; n < count; ++n) {
        const int row = lastToFirst ? count - 1 - n : n;
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// A cancelled dialog, or one with no file chosen, answers "*.txt"; BrowseButton_Click reads that
// answer as no choice.
QString defaultSaveDialog(QFileDialog& dialog)
{
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return QStringLiteral("*.txt");
}

} // namespace

// The widgets must exist before connectHandlers wires them, hence this order; showSaveDialog
// starts as defaultSaveDialog.
CubeRefreshForm::CubeRefreshForm(QWidget* parent) : QWidget(parent), showSaveDialog(defaultSaveDialog)
{
    setObjectName(QStringLiteral("CubeRefreshForm"));
    setWindowTitle(QStringLiteral("Process Cubes"));
    buildWindow();
    connectHandlers();
}

CubeRefreshForm::~CubeRefreshForm() = default;

void CubeRefreshForm::buildWindow()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label5 = new QLabel(QStringLiteral("Process Olap Cubes and Dimensions"), Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont heading = Label5->font();
    heading.setBold(true);
    // The heading is a quarter larger than the label's font, so 8 points becomes 10.
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
    Label5->setFont(heading);
    Label4 = new QLabel(QStringLiteral("Choose the OLAP server and database, the cubes and the dimensions to process, "
                                       "and the log file; then press Finish."),
                        Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Label5);
    frameLayout->addWidget(Label4);

    ProcessTabs = new QTabWidget(this);
    ProcessTabs->setObjectName(QStringLiteral("ProcessTabs"));
    // A click on a tab takes the focus first, so that the field being left is checked before
    // the page changes.
    ProcessTabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The tabs are added in the order of the Page values, and enterPage and the button handlers
    // switch on those values.
    ProcessTabs->addTab(buildServerPage(), QStringLiteral("OLAP Server"));
    ProcessTabs->addTab(buildCubePage(), QStringLiteral("Cubes"));
    ProcessTabs->addTab(buildDimensionPage(), QStringLiteral("Dimensions"));
    ProcessTabs->addTab(buildProcessPage(), QStringLiteral(" Process"));

    BackButton = makeButton(QStringLiteral("BackButton"), QStringLiteral("< &Back"), this);
    // The window opens on the first page, which has nothing to go back to.
    BackButton->setEnabled(false);
    NextButton = makeButton(QStringLiteral("NextButton"), QStringLiteral("&Next >"), this);
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addSpacing(12);
    buttons->addWidget(Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(ProcessTabs, 1);
    layout->addLayout(buttons);
    host::keepTextsWholeAtMinimumSize(this);
    resize(560, 440);
}

QWidget* CubeRefreshForm::buildServerPage()
{
    auto* page = new QWidget;
    Label1 = new QLabel(QStringLiteral("OLAP &Server "), page);
    Label1->setObjectName(QStringLiteral("Label1"));
    field_machine_name = new QLineEdit(page);
    field_machine_name->setObjectName(QStringLiteral("field_machine_name"));
    field_machine_name->setToolTip(QStringLiteral("Name of the machine where the OLAP service runs"));
    Label1->setBuddy(field_machine_name);
    Label2 = new QLabel(QStringLiteral("&Database"), page);
    Label2->setObjectName(QStringLiteral("Label2"));
    databaseCombo = new QComboBox(page);
    databaseCombo->setObjectName(QStringLiteral("databaseCombo"));
    databaseCombo->setToolTip(QStringLiteral("Name of the OLAP service database"));
    databaseCombo->setEditable(true);
    // A typed name stays a typed name; it is not added to the list of the server's databases.
    databaseCombo->setInsertPolicy(QComboBox::NoInsert);
    Label2->setBuddy(databaseCombo);

    auto* grid = new QGridLayout(page);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(field_machine_name, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(databaseCombo, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* CubeRefreshForm::buildCubePage()
{
    auto* page = new QWidget;
    cubeList =
        makeCheckList(QStringLiteral("cubeList"), QStringLiteral("Select the cubes which will be processed"), page);
    SelectAllCube = makeButton(QStringLiteral("SelectAllCube"), QStringLiteral("Select &All"), page,
                               QStringLiteral("Select all cubes in the listbox"));
    UnselectAllCube = makeButton(QStringLiteral("UnselectAllCube"), QStringLiteral("&Unselect All"), page,
                                 QStringLiteral("Unselect all cubes in the listbox"));
    auto* side = new QVBoxLayout;
    side->addWidget(SelectAllCube);
    side->addWidget(UnselectAllCube);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(cubeList, 1);
    layout->addLayout(side);
    return page;
}

QWidget* CubeRefreshForm::buildDimensionPage()
{
    auto* page = new QWidget;
    dimensionList = makeCheckList(QStringLiteral("dimensionList"),
                                  QStringLiteral("Select the dimensions which will be processed"), page);
    SelectAll = makeButton(QStringLiteral("SelectAll"), QStringLiteral("Select &All"), page,
                           QStringLiteral("Select all dimensions in the listbox"));
    UnselectAll = makeButton(QStringLiteral("UnselectAll"), QStringLiteral("&Unselect All"), page,
                             QStringLiteral("Unselect all dimensions in the listbox"));
    defaultDimensions = makeButton(
        QStringLiteral("defaultDimensions"), QStringLiteral("&Reset"), page,
        QStringLiteral("Reset the dimension selection to the dimensions which are member of the selected cubes"));
    auto* side = new QVBoxLayout;
    side->addWidget(SelectAll);
    side->addWidget(UnselectAll);
    side->addWidget(defaultDimensions);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(dimensionList, 1);
    layout->addLayout(side);
    return page;
}

QWidget* CubeRefreshForm::buildProcessPage()
{
    auto* page = new QWidget;
    Label8 = new QLabel(QStringLiteral("Logfile"), page);
    Label8->setObjectName(QStringLiteral("Label8"));
    errorfilename = new QLineEdit(page);
    errorfilename->setObjectName(QStringLiteral("errorfilename"));
    Label8->setBuddy(errorfilename);
    BrowseButton = makeButton(QStringLiteral("BrowseButton"), QStringLiteral("..."), page);
    progressList = new host::ProgressList(page);
    progressList->setObjectName(QStringLiteral("progressList"));
    progressList->setToolTip(QStringLiteral("Progress of the process"));

    auto* logRow = new QHBoxLayout;
    logRow->addWidget(Label8);
    logRow->addWidget(errorfilename, 1);
    logRow->addWidget(BrowseButton);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(logRow);
    layout->addWidget(progressList, 1);
    return page;
}

void CubeRefreshForm::connectHandlers()
{
    // These filters route focus-out events of both fields to eventFilter, which runs their checks.
    field_machine_name->installEventFilter(this);
    errorfilename->installEventFilter(this);
    // The Return key arrives as 13, the code field_machine_name_KeyPress tests for.
    connect(field_machine_name, &QLineEdit::returnPressed, this, [this] { field_machine_name_KeyPress(13); });
    // activated is emitted only when the user chooses an item. Code that sets the index itself
    // calls databaseCombo_Click, as ListOlapDatabases does.
    connect(databaseCombo, &QComboBox::activated, this, [this] { databaseCombo_Click(); });
    connect(ProcessTabs, &QTabWidget::currentChanged, this, [this](int page) {
        // shownPage_ is updated before the handler runs, and the page left is passed on so that
        // enterPage can put back the Next caption after the Process page.
        const int previous = shownPage_;
        shownPage_ = page;
        ProcessTabs_Click(previous);
    });
    // itemChanged also fires for checks set by code, such as Select All, so those changes mark the
    // dimensions stale too.
    connect(cubeList, &QListWidget::itemChanged, this, [this] { cubeList_ItemCheck(); });
    connect(SelectAllCube, &QPushButton::clicked, this, [this] { SelectAllCube_Click(); });
    connect(UnselectAllCube, &QPushButton::clicked, this, [this] { UnselectAllCube_Click(); });
    connect(SelectAll, &QPushButton::clicked, this, [this] { SelectAll_Click(); });
    connect(UnselectAll, &QPushButton::clicked, this, [this] { UnselectAll_Click(); });
    connect(defaultDimensions, &QPushButton::clicked, this, [this] { defaultDimensions_Click(); });
    connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseButton_Click(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { BackButton_Click(); });
    connect(NextButton, &QPushButton::clicked, this, [this] { NextButton_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
}

bool CubeRefreshForm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a field for another control checks it; a message box or another window taking the
    // focus for a while does not, nor does the window going away.
    if (event->type() == QEvent::FocusOut && !ended_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == field_machine_name)
                field_machine_name_LostFocus();
            else if (watched == errorfilename)
                errorfilename_LostFocus();
        }
    }
    // The event always goes on to the field, so the field still loses its focus normally.
    return QWidget::eventFilter(watched, event);
}

void CubeRefreshForm::closeEvent(QCloseEvent* event)
{
    // A close that no handler has ended yet, such as the window's own close button, lets
    // Form_Unload choose the exit code; the close is always accepted.
    if (!ended_)
        Form_Unload();
    event->accept();
}

// ---- ending, errors ----

void CubeRefreshForm::runHandler(const std::function<void()>& work)
{
    // Turns what escapes a handler into an end of the program or a message. ProgramEnd ends the
    // program with its code. host::Error and std::exception are reported. Other exception types
    // are not caught here.
    try {
        work();
    } catch (const ProgramEnd& end) {
        endProgram(end.exitCode);
    } catch (const RunCanceled&) {
        // The handler that stopped the run has ended the program.
    } catch (const host::Error& error) {
        reportUnexpected(error.description());
    } catch (const std::exception& error) {
        reportUnexpected(QString::fromLocal8Bit(error.what()));
    }
}

void CubeRefreshForm::reportUnexpected(const QString& description)
{
    if (batchMode && !ended_) {
        // An unattended run leaves the reason in its log, as for every other end of such a run.
        try {
            // ReportFatal is passed false, and any ProgramEnd it throws is swallowed, so that the
            // aborted exit code is set by the endProgram call that follows.
            ReportFatal(description, false);
        } catch (const ProgramEnd&) {
        }
        endProgram(exitAborted);
        return;
    }
    // Outside batch mode, or after the program has ended, the description is only shown.
    showMessage(description);
}

void CubeRefreshForm::markEnded(int code)
{
    // Only the first end counts. After endProgram(exitAborted), a later closeEvent or Form_Unload
    // leaves the code alone, and programEnded is emitted once.
    if (ended_)
        return;
    ended_ = true;
    exitCode_ = code;
    running = false;
    emit programEnded(code);
}

void CubeRefreshForm::endProgram(int code)
{
    // Marking the program ended before close makes closeEvent skip Form_Unload, so the code given
    // here stands.
    markEnded(code);
    close();
}

void CubeRefreshForm::Form_Unload()
{
    // Closing the window during a run shuts the engine's cube object, reports the cancellation and
    // exits as aborted; any other close ends with success.
    if (running) {
        running = false;
        if (engine)
            engine->CloseCubeObj();
        showMessage(QStringLiteral("Processing cancelled !"));
        markEnded(exitAborted);
        return;
    }
    markEnded(exitSuccess);
}

// ---- the progress window ----

void CubeRefreshForm::put_progres_message(const QString& message)
{
    // The list scrolls to the line and the window repaints at most a few dozen times a second.
    progressList->appendLine(message);
}

void CubeRefreshForm::handle_error(const QString& message)
{
    showMessage(message);
}

// ---- pages ----

void CubeRefreshForm::Form_Load(const QString& commandLine)
{
    // Only the server page is open at first; the later pages open one by one as enterPage reaches
    // them.
    setPageAvailable(ServerPage, true);
    for (int page = CubePage; page <= ProcessPage; ++page)
        setPageAvailable(page, false);
    showPage(ServerPage);
    // Nothing to go on to before a server is named.
    NextButton->setEnabled(!trimBlanks(field_machine_name->text()).isEmpty());
    // Paints at once, rather than waiting for the event loop, before the command line is handled.
    repaint();
    field_machine_name->setFocus();
    // Errors and ProgramEnd from the command line or from the batch run go through runHandler,
    // like those of any other handler.
    runHandler([&] {
        SplitCommandLine(commandLine);
        if (batchMode)
            runBatch();
    });
}

void CubeRefreshForm::setPageAvailable(int page, bool available)
{
    ProcessTabs->setTabEnabled(page, available);
}

void CubeRefreshForm::showPage(int page)
{
    // A change of index emits currentChanged, which reaches enterPage through the connection made
    // in connectHandlers.
    ProcessTabs->setCurrentIndex(page);
}

void CubeRefreshForm::ProcessTabs_Click(int previousTab)
{
    runHandler([&] { enterPage(ProcessTabs->currentIndex(), previousTab); });
}

void CubeRefreshForm::enterPage(int page, int previousTab)
{
    // Each page sets the Back and Next buttons for itself, then makes the next page available.
    switch (page) {
    case ServerPage: {
        const bool named = !trimBlanks(field_machine_name->text()).isEmpty();
        NextButton->setEnabled(named);
        if (named)
            NextButton->setFocus();
        BackButton->setEnabled(false);
        break;
    }
    case CubePage:
        // The cubes are reloaded only when the server or database differs from the pair last
        // loaded, with blanks trimmed on both sides; "srv " against "srv" loads nothing again.
        if (trimBlanks(field_machine_name->text()) != trimBlanks(lastServer) ||
            trimBlanks(databaseCombo->currentText()) != trimBlanks(lastDatabase)) {
            bool loaded = false;
            {
                host::BusyCursor busy;
                loaded = LoadCubePage();
            }
            if (!loaded) {
                // The server has no database of the typed name: back to the first page to choose one.
                showMessage(QStringLiteral("Database ") + databaseCombo->currentText() +
                            QStringLiteral(" does not exist !"));
                // Clearing lastDatabase makes the next visit reload, even if the same name is
                // typed again.
                lastDatabase.clear();
                showPage(ServerPage);
                databaseCombo->setFocus();
                // Returning here skips making the cube page available; showPage has already moved
                // to the server page.
                return;
            }
            // The untrimmed texts are stored; every comparison trims both sides.
            lastServer = field_machine_name->text();
            lastDatabase = databaseCombo->currentText();
            // New cubes make the dimension list stale, so it is rebuilt on the next visit to the
            // dimension page.
            dimsDirty = true;
        }
        NextButton->setEnabled(true);
        BackButton->setEnabled(true);
        setPageAvailable(DimensionPage, true);
        break;
    case DimensionPage:
        // The dimension list is rebuilt only when a cube check or a cube reload has made it stale.
        if (dimsDirty) {
            host::BusyCursor busy;
            LoadDimensionPage();
            dimsDirty = false;
        }
        NextButton->setEnabled(true);
        NextButton->setFocus();
        BackButton->setEnabled(true);
        setPageAvailable(ProcessPage, true);
        break;
    case ProcessPage:
        NextButton->setText(QStringLiteral("&Finish"));
        NextButton->setEnabled(true);
        NextButton->setFocus();
        BackButton->setEnabled(true);
        break;
    default:
        break;
    }
    setPageAvailable(page, true);
    // Leaving the Process page for any other page puts the Next caption back in place of Finish.
    if (previousTab == ProcessPage)
        NextButton->setText(QStringLiteral("&Next >"));
    repaint();
}

// ---- server and database ----

void CubeRefreshForm::field_machine_name_KeyPress(int keyAscii)
{
    // The test is on the untrimmed text, so a name of blanks alone still moves the focus on.
    if (keyAscii == 13 && !field_machine_name->text().isEmpty())
        databaseCombo->setFocus();
}

void CubeRefreshForm::field_machine_name_LostFocus()
{
    // leaveServerPage shows message boxes and moves the focus, which can raise another focus-out
    // on this field; the flag keeps that from running a second check inside the first.
    if (checkingServer_)
        return;
    checkingServer_ = true;
    runHandler([this] { leaveServerPage(); });
    checkingServer_ = false;
}

void CubeRefreshForm::leaveServerPage()
{
    // With no server named, every later page closes and the remembered server is forgotten, so the
    // next name typed loads its cubes again.
    if (trimBlanks(field_machine_name->text()).isEmpty()) {
        databaseCombo->clear();
        NextButton->setEnabled(false);
        for (int page = CubePage; page <= ProcessPage; ++page)
            setPageAvailable(page, false);
        repaint();
        lastServer.clear();
        showPage(ServerPage);
        return;
    }
    if (ConnectOlapServer()) {
        // A server other than the one last loaded closes the dimension and process pages until the
        // cube page is entered again.
        if (trimBlanks(field_machine_name->text()) != trimBlanks(lastServer)) {
            setPageAvailable(DimensionPage, false);
            setPageAvailable(ProcessPage, false);
        }
        return;
    }
    // A failed connection leaves only the first page open, with the focus back on the server name.
    databaseCombo->clear();
    NextButton->setEnabled(false);
    for (int page = CubePage; page <= ProcessPage; ++page)
        setPageAvailable(page, false);
    showPage(ServerPage);
    repaint();
    field_machine_name->setFocus();
}

bool CubeRefreshForm::ConnectOlapServer()
{
    // The cursor is held in an optional so it can be dropped before any message box, here or in
    // ListOlapDatabases.
    std::optional<host::BusyCursor> busy(std::in_place);
    try {
        // Each check makes a new server object, replacing the previous one.
        olapServer = std::make_shared<olap::OlapServer>();
        olapServer->Connect(field_machine_name->text());
        if (olapServer->ClassType() != olap::ClassTypeServer) {
            busy.reset();
            showMessage(QStringLiteral("DSO server is not of correct DSO class type."));
            return false;
        }
        return ListOlapDatabases(busy);
    } catch (const host::Error& error) {
        busy.reset();
        showMessage(error.description());
        return false;
    }
}

bool CubeRefreshForm::ListOlapDatabases(std::optional<host::BusyCursor>& busy)
{
    databaseCombo->clear();
    const auto stores = olapServer->ChildStores();
    // The count covers all stores, whether or not they are databases.
    if (stores.Count() == 0) {
        busy.reset();
        showMessage(QStringLiteral("DSO server has no databases."));
        return false;
    }
    for (const auto& store : stores) {
        if (store->ClassType() == olap::ClassTypeDatabase)
            databaseCombo->addItem(store->Name());
    }
    // Setting the index from code does not emit activated, so databaseCombo_Click is called
    // directly to close the later pages.
    databaseCombo->setCurrentIndex(0);
    databaseCombo_Click();
    databaseCombo->setEnabled(true);
    setPageAvailable(CubePage, true);
    repaint();
    NextButton->setEnabled(true);
    NextButton->setFocus();
    busy.reset();
    return true;
}

void CubeRefreshForm::databaseCombo_Click()
{
    // Another database choice makes the dimension and process pages stale; the cube page reloads
    // when enterPage finds the name differs from lastDatabase.
    setPageAvailable(DimensionPage, false);
    setPageAvailable(ProcessPage, false);
    repaint();
}

// ---- cubes and dimensions ----

bool CubeRefreshForm::LoadCubePage()
{
    // An unknown database name gives no object; the list is cleared in either case, and the caller
    // reports the name.
    olapDatabase = FindOlapDatabase(databaseCombo->currentText());
    cubeList->clear();
    if (!olapDatabase)
        return false;
    ListRegularCubes();
    setAllChecks(cubeList, false, false);
    return true;
}

void CubeRefreshForm::ListRegularCubes()
{
    const auto cubes = olapDatabase->ChildStores();
    // The collection is counted from 1 up to Count inclusive.
    for (int i = 1; i <= cubes.Count(); ++i) {
        const auto cube = olap::as<olap::OlapCube>(cubes.Item(i));
        // Cubes with a non-zero SubType, and temporary cubes, are left out of the list.
        if (cube->SubType() != 0 || cube->IsTemporary())
            continue;
        auto* item = new QListWidgetItem(cube->Name());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        cubeList->addItem(item);
    }
}

void CubeRefreshForm::LoadDimensionPage()
{
    dimensionList->clear();
    ListSharedDimensions();
    DefaultDimensionSelection();
}

void CubeRefreshForm::ListSharedDimensions()
{
    const auto dimensions = olapDatabase->Dimensions();
    // As with the cubes, items run from 1 to Count, and only shared dimensions are listed.
    for (int i = 1; i <= dimensions.Count(); ++i) {
        const auto dimension = dimensions.Item(i);
        if (!dimension->IsShared())
            continue;
        auto* item = new QListWidgetItem(dimension->Name());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        dimensionList->addItem(item);
    }
}

void CubeRefreshForm::cubeList_ItemCheck()
{
    // A change of cube checks makes the dimension list stale and closes the Process page until the
    // dimensions are visited again.
    dimsDirty = true;
    setPageAvailable(ProcessPage, false);
    // A repaint of the window costs the more the longer the list: were every check to repaint it at
    // once, setting the checks of a long list would take a time that grows with the square of its
    // length. Queued, the repaints of one action come together as one, when the action is done.
    update();
}

void CubeRefreshForm::setAllCubeChecks(bool checked)
{
    // Runs from the last row to the first, and each check goes through cubeList_ItemCheck as well.
    setAllChecks(cubeList, checked, true);
    dimsDirty = true;
    update();
}

void CubeRefreshForm::SelectAllCube_Click()
{
    setAllCubeChecks(true);
}

void CubeRefreshForm::UnselectAllCube_Click()
{
    setAllCubeChecks(false);
}

void CubeRefreshForm::SelectAll_Click()
{
    setAllChecks(dimensionList, true, false);
    // The dimension list has no itemChanged handler, so it is repainted here directly.
    dimensionList->repaint();
}

void CubeRefreshForm::UnselectAll_Click()
{
    setAllChecks(dimensionList, false, false);
    dimensionList->repaint();
}

void CubeRefreshForm::defaultDimensions_Click()
{
    for (int row = 0; row < dimensionList->count(); ++row) {
        QListWidgetItem* item = dimensionList->item(row);
        // A row with no mark reads as 0 and is unchecked.
        item->setCheckState(item->data(defaultSelectionRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void CubeRefreshForm::DefaultDimensionSelection()
{
    olap::ByExactName<olap::OlapDimension> collection;
    // Collects the shared dimensions of the checked cubes under the text of their "name" value.
    for (const auto& dimension : SharedDimensionsOfCubes(SelectedOlapCubes()))
        collection.add(dimension, dimension->valueByName(QStringLiteral("name")).toString());
    for (int row = 0; row < dimensionList->count(); ++row) {
        QListWidgetItem* item = dimensionList->item(row);
        // Rows are matched by their exact text. A row is checked and marked 1 when a checked cube
        // uses that dimension, otherwise unchecked and marked 0.
        const bool member = collection.contains(item->text());
        item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
        item->setData(defaultSelectionRole, member ? 1 : 0);
    }
}

// ---- the log file and the run ----

void CubeRefreshForm::BrowseButton_Click()
{
    runHandler([this] {
        // The dialog is made once as a child of the window and reused, so it keeps its folder
        // between uses.
        if (!BrowseDialog) {
            BrowseDialog = new QFileDialog(this, QStringLiteral("Save Logfile"));
            BrowseDialog->setObjectName(QStringLiteral("BrowseDialog"));
            BrowseDialog->setAcceptMode(QFileDialog::AcceptSave);
            BrowseDialog->setFileMode(QFileDialog::AnyFile);
            BrowseDialog->setDefaultSuffix(QStringLiteral("txt"));
            BrowseDialog->setNameFilter(QStringLiteral("*.txt"));
            // The log is appended to, never replaced: choosing an existing file is no threat to it.
            BrowseDialog->setOption(QFileDialog::DontConfirmOverwrite);
        }
        const QString pattern = QStringLiteral("*.txt");
        BrowseDialog->selectFile(pattern);
        const QString chosen = showSaveDialog(*BrowseDialog);
        // The answer equals the preselected pattern only when the dialog gave no file, so the
        // field keeps its text.
        if (chosen == pattern)
            return;
        errorfilename->setText(chosen);
        logFileTest();
    });
}

void CubeRefreshForm::errorfilename_LostFocus()
{
    runHandler([this] { logFileTest(); });
}

void CubeRefreshForm::logFileTest()
{
    const QString text = errorfilename->text();
    // A name of blanks alone, or none, is not checked; the run is left to deal with it.
    if (trimBlanks(text).isEmpty())
        return;
    if (!LogFile::canAppend(text)) {
        showMessage(QStringLiteral("Unable to write to file '") + text + QLatin1Char('\''));
        // A file that cannot be appended to is reported and its name is cleared.
        errorfilename->clear();
    }
}

bool CubeRefreshForm::leaveEditedField(QPushButton* button)
{
    // A button pressed by its access key leaves the focus where it was. The field being edited is
    // left first, as a click would leave it, so that its check runs before the button acts; the
    // check may take the button away.
    if (!field_machine_name->hasFocus() && !errorfilename->hasFocus())
        return true;
    // Moving the focus raises the field's focus-out and its check. Going on requires the button
    // still to be enabled and the program not to have ended.
    button->setFocus(Qt::ShortcutFocusReason);
    return button->isEnabled() && !ended_;
}

void CubeRefreshForm::BackButton_Click()
{
    runHandler([this] {
        if (leaveEditedField(BackButton))
            showPage(ProcessTabs->currentIndex() - 1);
    });
}

void CubeRefreshForm::NextButton_Click()
{
    runHandler([this] {
        if (!leaveEditedField(NextButton))
            return;
        const int page = ProcessTabs->currentIndex();
        // Before the last page, Next moves on; on the Process page it starts the run.
        if (page < ProcessPage)
            showPage(page + 1);
        else
            finish();
    });
}

void CubeRefreshForm::finish()
{
    // running stays true until RunProcessing returns; Cancel_Click and Form_Unload read it to end
    // the program as aborted.
    running = true;
    NextButton->setEnabled(false);
    BackButton->setEnabled(false);
    // The Process page stays open, so the progress list remains visible.
    for (int page = ServerPage; page <= DimensionPage; ++page)
        setPageAvailable(page, false);
    repaint();
    Cancel->setEnabled(true);
    Cancel->setText(QStringLiteral("&Cancel"));
    Cancel->repaint();
    // The log name is checked once more right before the run.
    logFileTest();
    // The run keeps the log it opened; one window makes one run.
    errorfilename->setEnabled(false);
    BrowseButton->setEnabled(false);
    try {
        RunProcessing();
    } catch (const host::Error& error) {
        // The run stopped on an error of the OLAP library; the window stays to show how far it got.
        showMessage(error.description());
    }
    // After the run Cancel becomes Close, and a press of it ends the program with success.
    Cancel->setEnabled(true);
    Cancel->setText(QStringLiteral("&Close"));
    Cancel->setFocus();
    running = false;
}

void CubeRefreshForm::Cancel_Click()
{
    runHandler([this] {
        // When no run is going on, Cancel simply ends the program with success.
        if (!running) {
            endProgram(exitSuccess);
            return;
        }
        // During a run, the engine's cube object is closed and the program ends as aborted.
        running = false;
        NextButton->setEnabled(false);
        Cancel->setEnabled(true);
        Cancel->setText(QStringLiteral("&Close"));
        Cancel->setFocus();
        if (engine)
            engine->CloseCubeObj();
        showMessage(QStringLiteral("Processing cancelled !"));
        endProgram(exitAborted);
    });
}

} // namespace cuberefresh
