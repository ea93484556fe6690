/*
 * A three-tab wizard that compares chosen schemas of one side with their original exports. Tab 0
 * sets the side in DiffEnvironment1, tab 1 lists that side's schemas with check boxes, and tab 2
 * picks the folder of originals. The tab-change handler validates the side when tab 0 is left and
 * refills the list on tab 1 whenever the side has changed; cmdOK moves on one tab at a time until
 * the last, where it runs the comparison. SelectedSchemas holds the selection in the order it was
 * ticked, and ShowSelection draws the check marks from it with checkingRows_ raised, so marks set
 * by code are not taken as user ticks. Settings are loaded at start and saved on close unless the
 * wizard was cancelled.
 */
#include "frmSchemas.h"

#include "ChildPath.h"
#include "Core.h"
#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FileFunctions.h"
#include "FormMetrics.h"
#include "Resources.h"
#include "SchemaCompareSpecific.h"

#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/UserSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// The side's settings are stored in SideSection and the originals folder under KeyOriginalsDir in
// GlobalSection, all under this application name.
const QString Application = QStringLiteral("QuorVYXDiff");
const QString SideSection = QStringLiteral("Env1");
const QString GlobalSection = QStringLiteral("Global");
const QString KeyOriginalsDir = QStringLiteral("OriginalsDir");

// cmdOK_Click tells its two roles apart by comparing the button's caption with CaptionCompare, so
// the caption must always be set from these constants.
const QString CaptionContinue = QStringLiteral("C&ontinue");
const QString CaptionCompare = QStringLiteral("C&ompare");
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

frmSchemas::frmSchemas(QWidget* mainWindow)
    : WizardWindow(mainWindow, Qt::Window)
{
    setObjectName(QStringLiteral("frmSchemas"));
    setFont(formFont());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    auto* page0 = new QWidget;
    lblSchemaLocation = new QLabel(page0);
    lblSchemaLocation->setObjectName(QStringLiteral("lblSchemaLocation"));
    lblSchemaLocation->setWordWrap(true);
    DiffEnvironment1 = new DiffEnvironment(page0);
    DiffEnvironment1->setObjectName(QStringLiteral("DiffEnvironment1"));
    // The control is fixed at its initial size, so the page layout places it without stretching
    // it.
    DiffEnvironment1->setFixedSize(DiffEnvironment1->size());
    auto* layout0 = new QVBoxLayout(page0);
    layout0->addWidget(lblSchemaLocation);
    layout0->addWidget(DiffEnvironment1, 1, Qt::AlignLeft | Qt::AlignTop);

    auto* page1 = new QWidget;
    lblSelectSchema = new QLabel(page1);
    lblSelectSchema->setObjectName(QStringLiteral("lblSelectSchema"));
    lblSelectSchema->setWordWrap(true);
    lstSchemas = new QTreeWidget(page1);
    lstSchemas->setObjectName(QStringLiteral("lstSchemas"));
    // The filter watches the list's resizes, which eventFilter uses to set the schema column's
    // width again.
    lstSchemas->installEventFilter(this);
    cmdSelectAll = new QPushButton(QStringLiteral("Select a&ll"), page1);
    cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    cmdUnselectAll = new QPushButton(QStringLiteral("Unselect al&l"), page1);
    cmdUnselectAll->setObjectName(QStringLiteral("cmdUnselectAll"));
    auto* selectButtons = new QHBoxLayout;
    selectButtons->addWidget(cmdSelectAll);
    selectButtons->addWidget(cmdUnselectAll);
    selectButtons->addStretch();
    auto* layout1 = new QVBoxLayout(page1);
    layout1->addWidget(lblSelectSchema);
    layout1->addWidget(lstSchemas, 1);
    layout1->addLayout(selectButtons);

    auto* page2 = new QWidget;
    lblOriginal = new QLabel(page2);
    lblOriginal->setObjectName(QStringLiteral("lblOriginal"));
    dirOriginals = new DirCtrl(page2);
    dirOriginals->setObjectName(QStringLiteral("dirOriginals"));
    auto* layout2 = new QVBoxLayout(page2);
    layout2->addWidget(lblOriginal);
    layout2->addWidget(dirOriginals, 1);

    // All three tabs stay in sight: the window is as wide as they need.
    SSTab1->tabBar()->setUsesScrollButtons(false);
    SSTab1->tabBar()->setExpanding(false);
    SSTab1->addTab(page0, QStringLiteral("&Location of Schemas"));
    SSTab1->addTab(page1, QStringLiteral("Select Schemas"));
    SSTab1->addTab(page2, QStringLiteral("Location of Originals"));

    cmdOK = new QPushButton(CaptionContinue, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    // shownTab_ keeps the tab that was shown before this change, so SSTab1_Click learns which tab
    // was left. It is updated before the handler runs, because the handler may change the tab
    // again and re-enter this lambda.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        const int left = shownTab_;
        shownTab_ = tab;
        host::guarded([this, left] { SSTab1_Click(left); });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdCancel_Click(); }); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdSelectAll_Click(); }); });
    connect(cmdUnselectAll, &QPushButton::clicked, this,
            [this] { host::guarded([this] { cmdUnselectAll_Click(); }); });
    // itemChanged also fires for check states set by code. checkingRows_ filters those out, so
    // only a user's tick changes the selection.
    connect(lstSchemas, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!checkingRows_)
            host::guarded([this, item] { lstSchemas_ItemCheck(item); });
    });
    // Any change to the side marks the schema list stale; the list is refilled the next time tab 1
    // is shown.
    connect(DiffEnvironment1, &DiffEnvironment::Change, this, [this] { SideChanged = true; });
    connect(dirOriginals, &DirCtrl::DriveChange, this, [this] { host::guarded([this] { dirOriginals_DriveChange(); }); });

    Form_Load();
}

frmSchemas::~frmSchemas() = default;

void frmSchemas::Form_Load()
{
    // StateLoading makes SSTab1_Click skip the validation while the tab is reset to 0 below.
    setOperationState(StateLoading);
    // SideChanged starts true, so the first visit to tab 1 fills the list.
    SideChanged = true;
    Cancelled = false;

    DiffEnvironment1->setRemOptionsEnabled(false);
    DiffEnvironment1->setRemSrvEnabled(false);
    LoadWizardSettings();

    LeavingFirstTab = false;
    SSTab1->setCurrentIndex(0);
    cmdOK->setEnabled(true);
    cmdOK->setText(CaptionContinue);
    SetupSchemaList();
    InitWizardTexts();
    setWindowTitle(QStringLiteral("Compare schemas"));
    setOperationState(StateIdle);
}

void frmSchemas::LoadWizardSettings()
{
    DiffEnvironment1->InitFromRegistry(Application, SideSection);
    const QString originals = host::UserSettings(Application).value(GlobalSection, KeyOriginalsDir);
    // An empty stored value leaves the folder control on its own default path.
    if (!originals.isEmpty())
        dirOriginals->setPath(originals);
}

void frmSchemas::SaveWizardSettings()
{
    DiffEnvironment1->SaveSettings(Application, SideSection);
    host::UserSettings(Application).setValue(GlobalSection, KeyOriginalsDir, dirOriginals->path());
}

void frmSchemas::SetupSchemaList()
{
    lstSchemas->setRootIsDecorated(false);
    lstSchemas->setItemsExpandable(false);
    lstSchemas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSchemas->setColumnCount(1);
    lstSchemas->setHeaderLabels({QStringLiteral("Schemas:")});
    // Schema names can be long: the column takes the longest, and the list scrolls sideways to it.
    host::scrollSideways(lstSchemas);
    // This width is only provisional, since the list has its real size only once its tab is shown;
    // eventFilter sets the column again then.
    lstSchemas->setColumnWidth(0, int(lstSchemas->width() * 0.7));
    lstSchemas->clear();
    schemaNamesWidth_ = 0;
    SelectedSchemas.clear();
}

void frmSchemas::InitWizardTexts()
{
    dirOriginals->SetToolTip(QString());
    lstSchemas->setToolTip(QString());
    DiffEnvironment1->InitToolTips();
    lblSchemaLocation->setText(
        QStringLiteral("You can investigate schemas installed on a Broadbase server, or schemas that have been "
                       "exported earlier, by \"Export for Installer\"."));
    lblSelectSchema->setText(QStringLiteral("Select the schemas that you want to investigate. Each schema will be "
                                            "compared to the original with the same schema name."));
    lblOriginal->setText(QStringLiteral("Select the directory containing the original installation files.\n"
                                        "If you enter the Quor VYX 1.2 CD and select the CD drive,\n"
                                        "the correct directory will automatically be selected."));
}

// The schema column is 0.7 of the list's width: taken whenever the list gets a size, since the list
// has its real size only once its tab is shown; a longer schema name widens it.
bool frmSchemas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstSchemas && event->type() == QEvent::Resize) {
        // The name width is kept as a floor. For example, a list 400 pixels wide whose names need
        // 350 gets max(280, 350) = 350, and at 600 pixels wide it gets 420.
        lstSchemas->setColumnWidth(0, std::max(int(lstSchemas->width() * 0.7), schemaNamesWidth_));
    }
    // Every event is passed on unchanged; the filter only adjusts the column.
    return WizardWindow::eventFilter(watched, event);
}

void frmSchemas::Form_Unload()
{
    // The prepared folders are removed whether or not the wizard was cancelled. Only the saving of
    // the settings depends on Cancelled, which cmdCancel_Click sets before it closes the window.
    RemoveSchemaFolders();
    if (!Cancelled)
        SaveWizardSettings();
    SelectedSchemas.clear();
}

void frmSchemas::SSTab1_Click(int previousTab)
{
    // While loading, a tab change only updates the caption and the list, without validating the
    // side.
    if (OperationState() == StateLoading) {
        ShowSchemaTabPage();
        return;
    }
    // Leaving tab 0 first switches back to it, so the side is validated while its page is visible.
    // LeavingFirstTab stops the nested tab changes this causes from validating again.
    if (previousTab == 0 && !LeavingFirstTab) {
        LeavingFirstTab = true;
        const int clicked = SSTab1->currentIndex();
        SSTab1->setCurrentIndex(0);
        // Pending events run first, so tab 0 is repainted before the validation, which runs under
        // a busy cursor and may show an error.
        QCoreApplication::processEvents();
        ValidateSchemaSide();
        // After an error the wizard stays on tab 0. Otherwise it moves to the tab the user
        // clicked, and that change goes through the nested call to ShowSchemaTabPage.
        if (OperationState() != StateErrorShown)
            SSTab1->setCurrentIndex(clicked);
        setOperationState(StateIdle);
        LeavingFirstTab = false;
        return;
    }
    ShowSchemaTabPage();
}

void frmSchemas::ValidateSchemaSide()
{
    host::BusyCursor busy;
    // The return value is not used here: SSTab1_Click decides by the operation state afterwards.
    DiffEnvironment1->SettingsOK();
}

void frmSchemas::ShowSchemaTabPage()
{
    setOperationState(StateIdle);
    const int tab = SSTab1->currentIndex();
    // Tab 2, the last one, turns cmdOK into Compare; tabs 0 and 1 keep Continue.
    cmdOK->setText(tab >= 2 ? CaptionCompare : CaptionContinue);
    if (tab != 1)
        return;
    try {
        // The list is refilled only after the side changed, so coming back to tab 1 keeps the
        // user's ticks.
        if (SideChanged) {
            FillSchemaList();
            if (lstSchemas->topLevelItemCount() == 0) {
                ShowError(QStringLiteral("No schemas found"));
                // The state goes back to idle, so the error just shown is not read later as a
                // failed validation.
                setOperationState(StateIdle);
            }
        }
        // Even an unchanged list has its check marks drawn again from SelectedSchemas.
        ShowSelection();
    } catch (const host::Error& error) {
        ShowError(error.description());
    }
}

void frmSchemas::FillSchemaList()
{
    host::BusyCursor busy;
    lstSchemas->clear();
    schemaNamesWidth_ = 0;
    const NumberedList schemas = DiffEnvironment1->getSchemaList();
    for (const QString& schema : schemas.items())
        AddSchemaRow(schema);
    // The names' width changes only here; a resize of the list uses it without measuring every row.
    schemaNamesWidth_ = host::columnValuesWidth(lstSchemas, 0);
    host::fitColumnToValues(lstSchemas, 0);
    // A refill forgets the old selection, since the new side need not have the same schemas.
    SelectedSchemas.clear();
    SideChanged = false;
}

void frmSchemas::AddSchemaRow(const QString& schema)
{
    // The new row's check box is set with checkingRows_ raised, so setting it does not count as a
    // user tick.
    checkingRows_ = true;
    auto* row = new QTreeWidgetItem(lstSchemas, {schema});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    checkingRows_ = false;
}

void frmSchemas::CheckSchemaRow(QTreeWidgetItem* row, bool checked)
{
    checkingRows_ = true;
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    checkingRows_ = false;
}

void frmSchemas::ShowSelection()
{
    host::BusyCursor busy;
    // One pass over the rows: the first row of each selected schema is checked, every other row
    // unchecked, in a time that grows with the rows, not with rows times selected schemas.
    QSet<QString> unchecked(SelectedSchemas.cbegin(), SelectedSchemas.cend());
    for (int i = 0; i < lstSchemas->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstSchemas->topLevelItem(i);
        // remove() returns true only the first time a name is met. For example, with A selected
        // and rows A, B, A, only the first A is checked.
        CheckSchemaRow(row, unchecked.remove(row->text(0)));
    }
}

void frmSchemas::ClearSelection()
{
    SelectedSchemas.clear();
}

void frmSchemas::lstSchemas_ItemCheck(QTreeWidgetItem* item)
{
    // A row's tick toggles its schema in the selection.
    const QString schema = item->text(0);
    // A schema ticked for the first time goes to the end, so SelectedSchemas keeps the order in
    // which schemas were ticked; the report header lists them in that order.
    if (SelectedSchemas.contains(schema))
        SelectedSchemas.removeAll(schema);
    else
        SelectedSchemas.append(schema);
}

void frmSchemas::cmdSelectAll_Click()
{
    SelectedSchemas.clear();
    QSet<QString> listed;
    for (int i = 0; i < lstSchemas->topLevelItemCount(); ++i) {
        const QString schema = lstSchemas->topLevelItem(i)->text(0);
        // A name that appears in several rows is added once, in list order, which matches the
        // single check mark ShowSelection gives it.
        if (!listed.contains(schema)) {
            listed.insert(schema);
            SelectedSchemas.append(schema);
        }
    }
    ShowSelection();
}

void frmSchemas::cmdUnselectAll_Click()
{
    ClearSelection();
    ShowSelection();
}

void frmSchemas::dirOriginals_DriveChange()
{
    // Choosing the drive of the installation medium finds its originals by itself.
    const QString found = FindOriginalsUpward(dirOriginals->path());
    // When nothing is found, the path the user chose stays.
    if (!found.isEmpty())
        dirOriginals->setPath(found);
}

void frmSchemas::cmdOK_Click()
{
    if (cmdOK->text() == CaptionCompare)
        RunSchemaComparison();
    else
        NextTabPage();
}

void frmSchemas::NextTabPage()
{
    // The index never passes the last tab: from tab 2 of 3, min(3, 2) = 2. A move away from tab 0
    // goes through the validation in SSTab1_Click.
    SSTab1->setCurrentIndex(std::min(SSTab1->currentIndex() + 1, SSTab1->count() - 1));
}

void frmSchemas::cmdCancel_Click()
{
    // Set before close(), so Form_Unload, which runs from the close, skips saving the settings.
    Cancelled = true;
    close();
}

bool frmSchemas::SelectionReady()
{
    // The side is validated again at the moment of comparing, since the user may have gone back to
    // tab 0.
    if (!DiffEnvironment1->SettingsOK())
        return false;
    if (SelectedSchemas.isEmpty()) {
        ShowError(QStringLiteral("Please select one or more schemas, first"));
        return false;
    }
    return true;
}

void frmSchemas::RunSchemaComparison()
{
    // StateComparing is set first; PrepareSchemas compares the state with StateErrorShown to learn
    // whether an earlier schema failed.
    setOperationState(StateComparing);
    if (!SelectionReady())
        return;
    try {
        ResetSchemaFolders();
        PrepareSchemas();
        // The diff runs only when preparation left no error state. A single schema without an
        // original stops it; two schemas where only one lacks an original still go ahead.
        if (OperationState() != StateErrorShown) {
            const QString report = SchemaReportPath();
            RunOverallDiff(SidePreparedFolder(), OriginalPreparedFolder(), report);
            // An empty diff output gets a no-differences line, so the report never opens blank.
            if (IsEmptyFile(report))
                PrependHeader(report, NoDifferencesText());
            PrependHeader(report, SchemaReportHeader());
            if (OperationState() != StateErrorShown)
                ShowInNotepad(report);
        }
    } catch (const host::Error& error) {
        ShowError(error.description());
    }
    // The state returns to idle on every path past SelectionReady, including errors caught here.
    setOperationState(StateIdle);
}

void frmSchemas::PrepareSchemas()
{
    // Held in an optional, so the busy cursor can end before HideWait and any error box on both
    // the normal and the error path.
    std::optional<host::BusyCursor> busy(std::in_place);
    // Counts the schemas that have an original. With three selected and two of them lacking one,
    // it ends at 1.
    int remaining = int(SelectedSchemas.size());
    try {
        for (const QString& schema : SelectedSchemas) {
            const QString original = OriginalOfSchema(schema);
            if (original.isEmpty()) {
                // The next schema's problems should still be heard, but not at the price of
                // forgetting a failure that an earlier schema already reported.
                const bool earlierFailure = OperationState() == StateErrorShown;
                ShowError(NoOriginalText(schema));
                // Without an earlier failure, the state goes back to comparing, so one missing
                // original does not stop the other schemas from being diffed.
                if (!earlierFailure)
                    setOperationState(StateComparing);
                --remaining;
                continue;
            }
            const QString folderName = PreparedSchemaFolderName(schema);
            ShowWait(QStringLiteral("Preparing schema ") + schema);
            // The original and the fresh export of each schema are split into folders with the
            // same name under the two prepared folders, which the overall diff then compares.
            SplitExportFolder(original, ChildPath(OriginalPreparedFolder(), folderName));
            ShowWait(QStringLiteral("Exporting schema ") + schema);
            const QString exported = DiffEnvironment1->exportSchema(schema);
            ShowWait(QStringLiteral("Preparing schema ") + schema);
            SplitExportFolder(exported, ChildPath(SidePreparedFolder(), folderName));
        }
        busy.reset();
        HideWait();
        // With several schemas and none usable, a summary is added; with a single schema its own
        // message has already said so.
        if (SelectedSchemas.size() > 1 && remaining == 0)
            ShowError(QStringLiteral("None of the schemas has an original"));
        // With zero remaining, the error state is set, so RunSchemaComparison skips the diff.
        if (remaining == 0)
            setOperationState(StateErrorShown);
    } catch (const host::Error& error) {
        // An export or split failure ends the loop, so the schemas after it are not prepared.
        busy.reset();
        HideWait();
        ShowError(error.description());
    }
}

QString frmSchemas::OriginalOfSchema(const QString& schema) const
{
    return OriginalFolder(schema, dirOriginals->path());
}

QString frmSchemas::SelectedSchemaNames() const
{
    // Names are joined in selection order, e.g. A then B gives "A, B".
    return SelectedSchemas.join(QStringLiteral(", "));
}

QString frmSchemas::NoDifferencesText() const
{
    return QStringLiteral("No differences found.");
}

QString frmSchemas::SchemaReportHeader() const
{
    // The plural s appears only for more than one schema: "Comparing schema A" but "Comparing
    // schemas A, B".
    const QStringList lines{
        QStringLiteral("Comparing schema") + (SelectedSchemas.size() > 1 ? QStringLiteral("s") : QString())
            + QStringLiteral(" ") + SelectedSchemaNames(),
        QString(),
        QStringLiteral("Source: ") + DiffEnvironment1->Description(),
        QStringLiteral("  Against "),
        QStringLiteral("Original Exports in ") + dirOriginals->path(),
        QString(),
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
    };
    // Lines are joined with CR LF, and one more CR LF ends the header.
    return lines.join(LineBreak) + LineBreak;
}

QString frmSchemas::SchemaReportPath() const
{
    return ChildPath(ReportFolder(), QStringLiteral("OverallDiffReport.txt"));
}

QString frmSchemas::SidePreparedFolder() const
{
    // The side's folder is named after its short description and the originals' folder has a fixed
    // name, both under PreparedFolder.
    return ChildPath(PreparedFolder(), DiffEnvironment1->ShortDesc());
}

QString frmSchemas::OriginalPreparedFolder() const
{
    return ChildPath(PreparedFolder(), QStringLiteral("Original"));
}

QString frmSchemas::PreparedSchemaFolderName(const QString& schema)
{
    // For example, schema Sales gives Schema.Sales. Both sides use this name, so their folders
    // line up for the diff.
    return QStringLiteral("Schema.") + schema;
}
