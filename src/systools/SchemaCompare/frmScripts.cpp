/*
 * Builds and drives a three-page wizard that compares two scripts. The first two pages each take
 * one location through a DiffEnvironment, and the third picks one script per side in ScriptList
 * controls bound to those environments. The OK button moves forward a page until the last, where
 * its caption turns to Compare and a click runs the comparison. Leaving a location page validates
 * that side first and keeps the user there if an error was shown. The comparison saves both
 * scripts into the prepared folder, diffs them into a report with a header, and shows it; the
 * prepared folder is removed on every close and both sides' settings are saved unless cancelled.
 */
#include "frmScripts.h"

#include "ChildPath.h"
#include "Core.h"
#include "DiffEnvironment.h"
#include "FileFunctions.h"
#include "FormMetrics.h"
#include "SchemaCompareSpecific.h"
#include "ScriptList.h"

#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/Error.h"
#include "host/Guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <optional>

namespace {

// Each side's location is read from and written to its own section under this application name,
// the same pair in LoadScriptWizardSettings and SaveScriptWizardSettings, so each page gets back
// its own side.
const QString Application = QStringLiteral("QuorVYXDiff");
const QString Section1 = QStringLiteral("Env1");
const QString Section2 = QStringLiteral("Env2");

// The OK button's caption also serves as the wizard's mode: cmdOK_Click compares the text with
// CaptionCompare to choose between comparing and moving on, so changing a caption changes that
// test too.
const QString CaptionContinue = QStringLiteral("C&ontinue");
const QString CaptionCompare = QStringLiteral("C&ompare");
// The report header is joined with and ends in CR LF.
const QString LineBreak = QStringLiteral("\r\n");

} // namespace

frmScripts::frmScripts(QWidget* mainWindow)
    : WizardWindow(mainWindow, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmScripts"));
    setFont(formFont());
    setFixedSize(host::twipsToPixels(7320), host::twipsToPixels(7290));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twipsRect(120, 120, 7095, 6255));
    auto* page0 = new QWidget;
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    SSTab1->addTab(page0, QStringLiteral("Location 1"));
    SSTab1->addTab(page1, QStringLiteral("Location 2"));
    SSTab1->addTab(page2, QStringLiteral("Select Scripts"));

    // Positions are given from the tab control's top, the tab strip included.
    const int strip = host::pixelsToTwips(SSTab1->tabBar()->sizeHint().height());
    // Page positions are measured from the tab control's top, so the strip height is subtracted
    // and clamped at zero; with a 300-twip strip, a top of 800 lands at 500 on the page.
    auto onPage = [strip](int left, int top, int width, int height) {
        return twipsRect(left, std::max(0, top - strip), width, height);
    };
    lblLocation1 = new QLabel(page0);
    lblLocation1->setObjectName(QStringLiteral("lblLocation1"));
    lblLocation1->setGeometry(onPage(600, 800, 5055, 255));
    DiffEnvironment1 = new DiffEnvironment(page0);
    DiffEnvironment1->setObjectName(QStringLiteral("DiffEnvironment1"));
    DiffEnvironment1->setGeometry(onPage(600, 1300, 5055, 4575));
    lblLocation2 = new QLabel(page1);
    lblLocation2->setObjectName(QStringLiteral("lblLocation2"));
    lblLocation2->setGeometry(onPage(600, 820, 5055, 255));
    DiffEnvironment2 = new DiffEnvironment(page1);
    DiffEnvironment2->setObjectName(QStringLiteral("DiffEnvironment2"));
    DiffEnvironment2->setGeometry(onPage(600, 1320, 5055, 4575));
    scrList1 = new ScriptList(page2);
    scrList1->setObjectName(QStringLiteral("scrList1"));
    scrList1->setGeometry(onPage(240, 840, 6255, 2175));
    scrList2 = new ScriptList(page2);
    scrList2->setObjectName(QStringLiteral("scrList2"));
    scrList2->setGeometry(onPage(240, 3360, 6255, 2175));

    cmdOK = new QPushButton(CaptionContinue, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(1560, 6600, 1575, 495));
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(4560, 6600, 1455, 495));

    // Enter is the Continue/Compare button, Escape the Cancel button.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, cmdOK, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, cmdCancel, &QPushButton::click);

    // currentChanged gives only the new index, so shownTab_ keeps the previous one. It is updated
    // before the handler runs, so the nested tab changes that SSTab1_Click makes report their own
    // previous tab.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        const int left = shownTab_;
        shownTab_ = tab;
        host::guarded([this, left] { SSTab1_Click(left); });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdCancel_Click(); }); });

    // Form_Load runs last, once every control and connection exists.
    Form_Load();
}

frmScripts::~frmScripts() = default;

void frmScripts::Form_Load()
{
    // While the state is StateLoading, SSTab1_Click skips validation for any tab change that
    // loading causes.
    setOperationState(StateLoading);
    for (DiffEnvironment* side : {DiffEnvironment1, DiffEnvironment2}) {
        side->setRemOptionsEnabled(false);
        side->setRemSrvEnabled(true);
    }
    LoadScriptWizardSettings();
    // The lists are bound only after the stored settings have been loaded into the environments
    // they are bound to.
    scrList1->BindTo(DiffEnvironment1);
    scrList2->BindTo(DiffEnvironment2);
    Cancelled = false;
    ValidatingTab = false;
    SSTab1->setCurrentIndex(0);
    cmdOK->setEnabled(true);
    cmdOK->setText(CaptionContinue);
    InitScriptWizardTexts();
    setWindowTitle(QStringLiteral("Compare scripts"));
    setOperationState(StateIdle);
}

void frmScripts::LoadScriptWizardSettings()
{
    DiffEnvironment1->InitFromRegistry(Application, Section1);
    DiffEnvironment2->InitFromRegistry(Application, Section2);
}

void frmScripts::SaveScriptWizardSettings()
{
    DiffEnvironment1->SaveSettings(Application, Section1);
    DiffEnvironment2->SaveSettings(Application, Section2);
}

void frmScripts::InitScriptWizardTexts()
{
    scrList1->setLabel(QStringLiteral("Script &1:"));
    scrList2->setLabel(QStringLiteral("Script &2:"));
    lblLocation1->setText(QStringLiteral("Enter the location of Script 1:"));
    lblLocation2->setText(QStringLiteral("Enter the location of Script 2:"));
    DiffEnvironment1->InitToolTips();
    DiffEnvironment2->InitToolTips();
}

void frmScripts::Form_Unload()
{
    // The prepared folder goes on every close, cancelled or not; only the settings depend on
    // Cancelled.
    RemovePreparedFolder();
    if (!Cancelled)
        SaveScriptWizardSettings();
}

void frmScripts::cmdCancel_Click()
{
    // Form_Unload reads Cancelled to decide whether to keep the settings, so it is set before
    // close.
    Cancelled = true;
    close();
}

void frmScripts::cmdOK_Click()
{
    if (cmdOK->text() == CaptionCompare)
        RunScriptComparison();
    else
        NextScriptTab();
}

void frmScripts::NextScriptTab()
{
    // The index is clamped to the last page: with three tabs, Continue on tab 2 leaves it at 2.
    SSTab1->setCurrentIndex(std::min(SSTab1->currentIndex() + 1, SSTab1->count() - 1));
}

void frmScripts::SSTab1_Click(int previousTab)
{
    // Tab changes made while loading only reset the buttons as for the first page.
    if (OperationState() == StateLoading) {
        ShowScriptTabPage(0);
        return;
    }
    // When leaving a location page, the tab is switched back to the page being left and events are
    // processed so it is shown while the side is checked. The clicked tab returns only if no error
    // was shown. ValidatingTab keeps the nested currentChanged calls from these switches from
    // validating again. For example, going from tab 0 to tab 2 checks DiffEnvironment1 on tab 0,
    // then the nested change to tab 2 sets the Compare caption.
    if ((previousTab == 0 || previousTab == 1) && !ValidatingTab) {
        ValidatingTab = true;
        const int clicked = SSTab1->currentIndex();
        SSTab1->setCurrentIndex(previousTab);
        QCoreApplication::processEvents();
        ValidateScriptSide(previousTab);
        if (OperationState() != StateErrorShown)
            SSTab1->setCurrentIndex(clicked);
        // The state goes back to idle so that an error shown for one check does not count against
        // the next.
        setOperationState(StateIdle);
        ValidatingTab = false;
        return;
    }
    ShowScriptTabPage(SSTab1->currentIndex());
}

void frmScripts::ValidateScriptSide(int tab)
{
    // The result of SettingsOK is not used here; the caller reads the failure from OperationState.
    // Tab 0 checks side 1, and any other tab checks side 2.
    host::BusyCursor busy;
    (tab == 0 ? DiffEnvironment1 : DiffEnvironment2)->SettingsOK();
}

void frmScripts::ShowScriptTabPage(int tab)
{
    setOperationState(StateIdle);
    // Any tab from 2 on is the selection page: its caption is Compare and both lists are refreshed
    // each time it is shown.
    cmdOK->setText(tab >= 2 ? CaptionCompare : CaptionContinue);
    if (tab == 2) {
        scrList1->RefreshImage();
        scrList2->RefreshImage();
    }
}

bool frmScripts::ScriptsSelected()
{
    if (!DiffEnvironment1->SettingsOK())
        return false;
    if (!DiffEnvironment2->SettingsOK())
        return false;
    // Both list checks run before they are combined, so the single message follows both of them.
    const bool picked1 = scrList1->SettingsOK();
    const bool picked2 = scrList2->SettingsOK();
    if (!picked1 || !picked2) {
        ShowError(QStringLiteral("Please select two scripts, first"));
        return false;
    }
    return true;
}

bool frmScripts::sideFailed() const
{
    return OperationState() == StateErrorShown;
}

void frmScripts::RunScriptComparison()
{
    setOperationState(StateComparing);
    if (!ScriptsSelected())
        return;
    // The busy cursor is held in an optional so that it starts only after the prepared folder is
    // reset and can be dropped before the report or an error box is shown.
    std::optional<host::BusyCursor> busy;
    try {
        ResetPreparedFolder();
        busy.emplace();
        const QString prepared = PreparedFolder();
        const QString script1 = ChildPath(prepared, QStringLiteral("Script1"));
        const QString script2 = ChildPath(prepared, QStringLiteral("Script2"));

        ShowWait(QStringLiteral("Getting script ") + QuotedScriptName(*scrList1));
        DiffEnvironment1->SaveScript(scrList1->schema(), scrList1->script(), script1);
        // The second script is fetched only if the first side did not fail.
        if (!sideFailed()) {
            ShowWait(QStringLiteral("Getting script ") + QuotedScriptName(*scrList2));
            DiffEnvironment2->SaveScript(scrList2->schema(), scrList2->script(), script2);
        }
        if (sideFailed()) {
            // The side has said why its script is missing; comparing without it would mislead.
            HideWait();
            busy.reset();
            setOperationState(StateIdle);
            return;
        }
        ShowWait(QStringLiteral("Comparing scripts"));
        const QString report = ScriptReportPath();
        RunFileDiff(script1, script2, report);
        // For an empty diff the note is prepended first and the header after it, so the header
        // ends up above the note.
        if (IsEmptyFile(report))
            PrependHeader(report, QStringLiteral("No differences found."));
        PrependHeader(report, ScriptReportHeader());
        HideWait();
        busy.reset();
        ShowInNotepad(report);
        setOperationState(StateIdle);
    } catch (const host::Error& error) {
        HideWait();
        busy.reset();
        QString title = windowTitle() + QStringLiteral(" - Error");
        ShowError(error.description(), title);
        setOperationState(StateIdle);
    }
}

QString frmScripts::QuotedScriptName(const ScriptList& list)
{
    const QString quote = QStringLiteral("\"");
    // Schema S and script P give "S"."P", with each part quoted on its own.
    return quote + list.schema() + quote + QStringLiteral(".") + quote + list.script() + quote;
}

QString frmScripts::ScriptReportPath()
{
    // Every run writes to the same file name in the report folder.
    return ChildPath(ReportFolder(), QStringLiteral("Script1.Script2.txt"));
}

QString frmScripts::ScriptReportHeader() const
{
    // The lines are both scripts with their locations, blank separators, and the current time in
    // the system locale's short format.
    const QStringList lines{
        QStringLiteral("Comparing Script ") + QuotedScriptName(*scrList1),
        QStringLiteral("  Location: ") + DiffEnvironment1->Description(),
        QString(),
        QStringLiteral("Against Script ") + QuotedScriptName(*scrList2),
        QStringLiteral("  Location: ") + DiffEnvironment2->Description(),
        QString(),
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
    };
    return lines.join(LineBreak) + LineBreak;
}
