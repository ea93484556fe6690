// The export wizard's window: its controls, how their events reach the wizard's members, the
// progress list, and how the window ends the program.
#include "cubedefwriter/TQDExportWizard.h"

#include "host/Error.h"
#include "host/FormFit.h"
#include "host/MessageBox.h"
#include "host/ProgressList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Sets the object name that identifies a control and, only when one is given, its tool tip. It
// returns the widget so that creating and naming fit in one expression.
template <class Widget>
Widget* named(Widget* widget, const char* name, const QString& toolTip = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!toolTip.isEmpty())
        widget->setToolTip(toolTip);
    return widget;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent, const QString& toolTip = {})
{
    auto* result = named(new QPushButton(caption, parent), name, toolTip);
    // Auto-default is off, so receiving the focus does not make the button a default button.
    result->setAutoDefault(false);
    return result;
}

QLabel* label(const QString& caption, const char* name, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* result = named(new QLabel(caption, parent), name);
    // Captions are shown as plain text, so a name never turns into rich-text markup.
    result->setTextFormat(Qt::PlainText);
    // The '&' letter in the caption moves the focus to the buddy, e.g. Alt+S to
    // field_machine_name.
    if (buddy)
        result->setBuddy(buddy);
    return result;
}

// A focus change inside the window, as opposed to the window losing the focus to another one (a
// message box, a dialog, another program).
bool leavesForAnotherControl(const QFocusEvent* event)
{
    // Window activation, popup and other reasons fall to the default and return false, so no
    // lost-focus handler runs for them, e.g. when a message box takes the focus.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: return true;
    default: return false;
    }
}

} // namespace

// exportNames_ starts as an empty shared ExportNames.
TQDExportWizard::TQDExportWizard(QString commandLine, QWidget* parent)
    : QWidget(parent), commandLine_(std::move(commandLine)), exportNames_(std::make_shared<tqd::ExportNames>())
{
    setObjectName(QStringLiteral("TQDExportWizard"));
    setWindowTitle(QStringLiteral("Export OLAP Cube definitions to File"));
    // The widgets must exist before wireEvents connects their signals and installs filters on
    // them.
    buildWindow();
    wireEvents();
}

TQDExportWizard::~TQDExportWizard() = default;

void TQDExportWizard::buildWindow()
{
    headingFrame = named(new QFrame(this), "Frame1");
    headingFrame->setFrameShape(QFrame::StyledPanel);
    Label7 = label(QStringLiteral("Export OLAP cube definitions to File"), "Label7", headingFrame);
    QFont headingFont = Label7->font();
    headingFont.setBold(true);
    Label7->setFont(headingFont);
    (new QVBoxLayout(headingFrame))->addWidget(Label7);

    // Tab indexes 0 to 3 follow the order of addTab below; showTab, setTabsEnabled and
    // ExportTabs_Click work with those numbers.
    ExportTabs = named(new QTabWidget(this), "ExportTabs");

    // Page 0: the server and the database.
    auto* serverPage = new QWidget(ExportTabs);
    field_machine_name = named(new QLineEdit(serverPage), "field_machine_name",
                               QStringLiteral("Name of the machine where the OLAP service runs"));
    Label1 = label(QStringLiteral("OLAP &Server "), "Label1", serverPage, field_machine_name);
    databaseCombo = named(new QComboBox(serverPage), "databaseCombo", QStringLiteral("Name of the OLAP service database"));
    // The user may type a database name that is not in the list; NoInsert keeps typed text out of
    // the list.
    databaseCombo->setEditable(true);
    databaseCombo->setInsertPolicy(QComboBox::NoInsert);
    Label2 = label(QStringLiteral("&Database"), "Label2", serverPage, databaseCombo);
    auto* serverLayout = new QGridLayout(serverPage);
    serverLayout->addWidget(Label1, 0, 0);
    serverLayout->addWidget(field_machine_name, 0, 1);
    serverLayout->addWidget(Label2, 1, 0);
    serverLayout->addWidget(databaseCombo, 1, 1);
    serverLayout->setRowStretch(2, 1);
    ExportTabs->addTab(serverPage, QStringLiteral("OLAP Server"));

    // Page 1: the cubes and their export names.
    auto* cubePage = new QWidget(ExportTabs);
    cubeList = named(new QListWidget(cubePage), "cubeList", QStringLiteral("Select the cubes which will be exported"));
    cubeName = named(new QLineEdit(cubePage), "cubeName", QStringLiteral("Name of the cube in the OLAP database"));
    // Only shows the cube name; the name the user can change is exportName.
    cubeName->setEnabled(false);
    Label5 = label(QStringLiteral("&Cube name"), "Label5", cubePage, cubeName);
    exportName = named(new QLineEdit(cubePage), "exportName",
                       QStringLiteral("Name of the cube as it will be in the export file"));
    Label6 = label(QStringLiteral("&Export as"), "Label6", cubePage, exportName);
    SelectAllCube = button(QStringLiteral("Select &All"), "SelectAllCube", cubePage,
                           QStringLiteral("Select all cubes in the listbox"));
    UnselectAllCube = button(QStringLiteral("&Unselect All"), "UnselectAllCube", cubePage,
                             QStringLiteral("Unselect all cubes in listbox"));
    // Cube names are the users' own and can be long: the list scrolls sideways to them.
    host::scrollSideways(cubeList);
    auto* cubeLayout = new QGridLayout(cubePage);
    // The list spans rows 0 to 4 of the first column. Row 4 stretches, which keeps the boxes at
    // the top, and row 5 holds the buttons across both columns.
    cubeLayout->addWidget(cubeList, 0, 0, 5, 1);
    cubeLayout->addWidget(Label5, 0, 1);
    cubeLayout->addWidget(cubeName, 1, 1);
    cubeLayout->addWidget(Label6, 2, 1);
    cubeLayout->addWidget(exportName, 3, 1);
    auto* cubeButtons = new QHBoxLayout;
    cubeButtons->addWidget(SelectAllCube);
    cubeButtons->addWidget(UnselectAllCube);
    cubeButtons->addStretch();
    cubeLayout->addLayout(cubeButtons, 5, 0, 1, 2);
    cubeLayout->setRowStretch(4, 1);
    ExportTabs->addTab(cubePage, QStringLiteral("OLAP Cubes"));

    // Page 2: the dimensions.
    auto* dimensionPage = new QWidget(ExportTabs);
    dimensionList = named(new QListWidget(dimensionPage), "dimensionList",
                          QStringLiteral("Select the dimensions which will be exported"));
    defaultDimensions = button(QStringLiteral("&Reset"), "defaultDimensions", dimensionPage,
                               QStringLiteral("Reset the dimension selection to the dimensions which are member of the "
                                              "selected cubes"));
    SelectAll = button(QStringLiteral("Select &All"), "SelectAll", dimensionPage,
                       QStringLiteral("Select all dimensions in the listbox"));
    host::scrollSideways(dimensionList);
    auto* dimensionLayout = new QGridLayout(dimensionPage);
    // The list spans three rows beside the two buttons; the stretch in row 2 keeps the buttons at
    // the top.
    dimensionLayout->addWidget(dimensionList, 0, 0, 3, 1);
    dimensionLayout->addWidget(defaultDimensions, 0, 1);
    dimensionLayout->addWidget(SelectAll, 1, 1);
    dimensionLayout->setRowStretch(2, 1);
    ExportTabs->addTab(dimensionPage, QStringLiteral("OLAP Dimensions"));

    // Page 3: the document, the options and the progress.
    auto* exportPage = new QWidget(ExportTabs);
    tqd_filename = named(new QLineEdit(exportPage), "tqd_filename", QStringLiteral("Name of the Quor Cube Definition file"));
    Label3 = label(QStringLiteral("TQD &file name"), "Label3", exportPage, tqd_filename);
    BrowseButton = button(QStringLiteral("..."), "BrowseButton", exportPage);
    // Both check boxes start unchecked.
    export_users = named(new QCheckBox(QStringLiteral("Export &users"), exportPage), "export_users",
                         QStringLiteral("Include the users in the export"));
    export_partitions = named(new QCheckBox(QStringLiteral("Export &partitions"), exportPage), "export_partitions",
                              QStringLiteral("Include the export of cube partitions"));
    ChReplace = named(new QCheckBox(QStringLiteral("Replace &Pattern"), exportPage), "ChReplace");
    FromPattern = named(new QLineEdit(exportPage), "FromPattern",
                        QStringLiteral("Specify the \"from pattern\". Specify a Company Number, e.g. 812."));
    // Both pattern boxes start disabled, and ToPattern already holds "%XXX%".
    FromPattern->setEnabled(false);
    LbToPattern = label(QStringLiteral("by"), "LbToPattern", exportPage);
    ToPattern = named(new QLineEdit(QStringLiteral("%XXX%"), exportPage), "ToPattern",
                      QStringLiteral("Specify a \"target pattern\", e.g. %XXX%."));
    ToPattern->setEnabled(false);
    progressList = named(new host::ProgressList(exportPage), "progressList", QStringLiteral("Progress of the export"));
    auto* exportLayout = new QGridLayout(exportPage);
    exportLayout->addWidget(Label3, 0, 0);
    exportLayout->addWidget(tqd_filename, 0, 1, 1, 3);
    exportLayout->addWidget(BrowseButton, 0, 4);
    exportLayout->addWidget(export_users, 1, 0, 1, 2);
    exportLayout->addWidget(export_partitions, 1, 2, 1, 3);
    exportLayout->addWidget(ChReplace, 2, 0);
    exportLayout->addWidget(FromPattern, 2, 1);
    exportLayout->addWidget(LbToPattern, 2, 2);
    exportLayout->addWidget(ToPattern, 2, 3, 1, 2);
    // The progress list takes all five columns of the last row, which is the only row that
    // stretches vertically; columns 1 and 3 share the extra width.
    exportLayout->addWidget(progressList, 3, 0, 1, 5);
    exportLayout->setRowStretch(3, 1);
    exportLayout->setColumnStretch(1, 1);
    exportLayout->setColumnStretch(3, 1);
    ExportTabs->addTab(exportPage, QStringLiteral("Export"));

    BackButton = button(QStringLiteral("< &Back"), "BackButton", this);
    NextButton = button(QStringLiteral("&Next >"), "NextButton", this);
    Cancel = button(QStringLiteral("&Cancel"), "Cancel", this);
    BackButton->setEnabled(false);
    NextButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackButton);
    buttons->addWidget(NextButton);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingFrame);
    // Only the tab widget stretches when the window grows.
    layout->addWidget(ExportTabs, 1);
    layout->addLayout(buttons);
    host::keepTextsWholeAtMinimumSize(this);
    // The initial size is 560 by 420, set after the minimum size has been fitted to the texts.
    resize(560, 420);
}

void TQDExportWizard::wireEvents()
{
    // Focus-out on these three line edits reaches eventFilter, which runs their lost-focus
    // handlers.
    field_machine_name->installEventFilter(this);
    FromPattern->installEventFilter(this);
    ToPattern->installEventFilter(this);

    // Every handler runs through runEvent, so an exception it throws is reported and ends the
    // window instead of leaving the Qt event loop.
    connect(field_machine_name, &QLineEdit::returnPressed, this, [this] { runEvent([this] { machineNameReturnPressed(); }); });
    connect(databaseCombo, &QComboBox::activated, this, [this] { runEvent([this] { databaseComboChosen(); }); });
    // Connected directly: tabChanged records the tab being left before it calls runEvent itself.
    connect(ExportTabs, &QTabWidget::currentChanged, this, &TQDExportWizard::tabChanged);

    // Changes made while updatingLists_ is set are ignored, so filling or checking the list in
    // code is not taken for a user's click.
    connect(cubeList, &QListWidget::itemChanged, this, [this] {
        if (!updatingLists_)
            runEvent([this] { cubeListClicked(); });
    });
    // The boxes show the entry the list is on, whether a click or a key moved it there, so that a
    // name typed into exportName always belongs to the cube shown in cubeName.
    connect(cubeList, &QListWidget::itemPressed, this, [this] { runEvent([this] { cubeListEntryShown(); }); });
    // current is null when the list loses its current entry, e.g. when it is cleared; nothing is
    // shown then.
    connect(cubeList, &QListWidget::currentItemChanged, this, [this](const QListWidgetItem* current) {
        if (current && !updatingLists_)
            runEvent([this] { cubeListEntryShown(); });
    });
    connect(exportName, &QLineEdit::textChanged, this, [this] {
        if (!updatingLists_)
            runEvent([this] { exportNameChanged(); });
    });
    connect(SelectAllCube, &QPushButton::clicked, this, [this] { runEvent([this] { SelectAllCube_Click(); }); });
    connect(UnselectAllCube, &QPushButton::clicked, this, [this] { runEvent([this] { UnselectAllCube_Click(); }); });

    // Only unchecking is reported. The row is taken now, so the handler gets an index rather than
    // the item pointer.
    connect(dimensionList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!updatingLists_ && item->checkState() == Qt::Unchecked) {
            const int row = dimensionList->row(item);
            runEvent([this, row] { dimensionListUnchecked(row); });
        }
    });
    connect(SelectAll, &QPushButton::clicked, this, [this] { runEvent([this] { SelectAll_Click(); }); });
    connect(defaultDimensions, &QPushButton::clicked, this, [this] { runEvent([this] { defaultDimensions_Click(); }); });

    connect(BrowseButton, &QPushButton::clicked, this, [this] { runEvent([this] { BrowseButton_Click(); }); });
    connect(ChReplace, &QCheckBox::toggled, this, [this] { runEvent([this] { ChReplace_Click(); }); });

    connect(BackButton, &QPushButton::clicked, this, [this] { runEvent([this] { BackButton_Click(); }); });
    connect(NextButton, &QPushButton::clicked, this, [this] { runEvent([this] { NextButton_Click(); }); });
    connect(Cancel, &QPushButton::clicked, this, [this] { runEvent([this] { Cancel_Click(); }); });
}

bool TQDExportWizard::eventFilter(QObject* watched, QEvent* event)
{
    // Only a focus change to another control of this window counts; the cast is valid because a
    // FocusOut event is a QFocusEvent.
    if (event->type() == QEvent::FocusOut && leavesForAnotherControl(static_cast<QFocusEvent*>(event))) {
        if (watched == field_machine_name)
            runEvent([this] { machineNameLostFocus(); });
        else if (watched == FromPattern)
            runEvent([this] { FromPatternLostFocus(); });
        else if (watched == ToPattern)
            runEvent([this] { ToPatternLostFocus(); });
    }
    // The event goes on to the base class, which does not filter it, so the line edit still
    // handles its own focus-out.
    return QWidget::eventFilter(watched, event);
}

void TQDExportWizard::tabChanged(int index)
{
    // currentChanged gives only the new index, so shownTab_ keeps the previous one for
    // ExportTabs_Click. It is updated before the handler runs, so tab changes made by the handler
    // itself see the new value.
    const int previous = shownTab_;
    shownTab_ = index;
    runEvent([this, previous] { ExportTabs_Click(previous); });
}

void TQDExportWizard::showTab(int index)
{
    // Selecting a different tab emits currentChanged, so tabChanged and ExportTabs_Click run as
    // they do for a user's click; selecting the same index emits nothing.
    ExportTabs->setCurrentIndex(index);
}

int TQDExportWizard::currentTab() const
{
    return ExportTabs->currentIndex();
}

void TQDExportWizard::setTabsEnabled(std::initializer_list<int> tabs, bool enabled)
{
    for (int tab : tabs)
        ExportTabs->setTabEnabled(tab, enabled);
}

void TQDExportWizard::put_progres_message(const QString& message)
{
    // The list scrolls to the line and the window repaints at most a few dozen times a second.
    progressList->appendLine(message);
}

void TQDExportWizard::handle_error(const QString& message)
{
    // Only shows the message with an OK button; unlike reportUnhandledError, it does not end the
    // window.
    host::msgBox(message, host::mb::OkOnly);
}

QVariant TQDExportWizard::callByName(const QString& member, const QVariantList& arguments)
{
    // Member names match without regard to case. Any other name does nothing, and a missing first
    // argument gives an empty message.
    if (member.compare(QLatin1String("put_progres_message"), Qt::CaseInsensitive) == 0)
        put_progres_message(arguments.value(0).toString());
    else if (member.compare(QLatin1String("handle_error"), Qt::CaseInsensitive) == 0)
        handle_error(arguments.value(0).toString());
    // Always returns a null QVariant.
    return {};
}

void TQDExportWizard::runEvent(const std::function<void()>& work)
{
    // After Unload or a close no handler runs, not even one already queued, such as Form_Activate.
    if (unloaded_)
        return;
    // host::Error keeps its number, and any other standard exception is reported with number 0 and
    // its what() text; exceptions of other types are not caught here.
    try {
        work();
    } catch (const host::Error& error) {
        reportUnhandledError(error.number(), error.description());
    } catch (const std::exception& error) {
        reportUnhandledError(0, QString::fromLocal8Bit(error.what()));
    }
}

void TQDExportWizard::reportUnhandledError(std::uint32_t number, const QString& description)
{
    // Reported once: whatever fails after the program has decided to end adds nothing.
    if (unloaded_)
        return;
    // E.g. number 5 with "Bad name" shows "Run-time error '5':", then a blank line, then "Bad
    // name".
    host::msgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description), host::mb::Critical);
    // Status 1 marks an end caused by an error.
    Unload(1);
}

void TQDExportWizard::Unload(int status)
{
    // Only the first call sets the status; later calls keep it.
    if (unloaded_)
        return;
    exitStatus_ = status;
    unloaded_ = true;
    // close() leads to closeEvent, which sets unloaded_ as well.
    close();
}

void TQDExportWizard::closeEvent(QCloseEvent* event)
{
    // A close from the title bar also stops all later handlers, but leaves exitStatus_ as it was.
    unloaded_ = true;
    QWidget::closeEvent(event);
}

void TQDExportWizard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing starts Form_Activate; showing the window again does not.
    if (activated_)
        return;
    activated_ = true;
    // Once the window is on the screen and painted.
    QTimer::singleShot(0, this, [this] { runEvent([this] { Form_Activate(); }); });
}
