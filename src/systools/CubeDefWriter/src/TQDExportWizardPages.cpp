// What the export wizard does: the command line, the connection, the lists of the pages, the page
// changes and buttons, and the export run.
#include "cubedefwriter/TQDExportWizard.h"

#include "cubedefwriter/CommandLine.h"
#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"

#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace {

// Whether an entry of the dimension list belongs to the default selection (shared dimensions of
// the checked cubes): 1 yes, 0 no.
constexpr int DefaultSelectionRole = Qt::UserRole;

const QString noBrowsedFile = QStringLiteral("*.tqd");
const QString wizardSource = QStringLiteral("TQDExportWizard");

// Leading and trailing blanks removed (TABs and other spaces stay).
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QListWidgetItem* checkableItem(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Sets a flag for as long as it lives.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

} // namespace

// Start-up and command line

void TQDExportWizard::Form_Load()
{
    setTabsEnabled({0}, true);
    setTabsEnabled({1, 2, 3}, false);
    showTab(0);
    // What is typed first goes into the server box.
    field_machine_name->setFocus();
    repaint();
    unattended_ = false;
    GetCommandLine();
}

void TQDExportWizard::load()
{
    runEvent([this] { Form_Load(); });
}

void TQDExportWizard::GetCommandLine()
{
    const QStringList tokens = tqd::SplitCommandLine(commandLine_);
    unattended_ = false;
    if (tokens.size() >= 2) {
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QString& token = tokens[i];
            if (token.startsWith(QLatin1Char('-')) || token.startsWith(QLatin1Char('/')))
                HandleCommandOption(token.mid(1), i + 1 < tokens.size() ? tokens[i + 1] : QString());
        }
    }
    if (!unattended_)
        return;
    ConnectOlapServer();
    if (unloaded_)
        return;
    if (!olapServer) {
        // Nothing to connect to: the lists cannot be loaded, so the run ends here.
        host::msgBox(QStringLiteral("No OLAP server name was given."), host::mb::OkOnly);
        Unload(1);
        return;
    }
    if (!LoadCubeList())
        return;
    LoadDimensionList();
    export_users->setChecked(true);
    export_partitions->setChecked(true);
    SelectAllCube_Click();
    SelectAll_Click();
}

void TQDExportWizard::HandleCommandOption(const QString& option, const QString& value)
{
    switch (tqd::RecognizeOption(option)) {
    case tqd::CommandOption::Machine:
        field_machine_name->setText(value);
        field_machine_name->repaint();
        break;
    case tqd::CommandOption::File:
        tqd_filename->setText(value);
        tqd_filename->repaint();
        break;
    case tqd::CommandOption::DatabaseName:
        databaseCombo->setEditText(value);
        databaseCombo->repaint();
        break;
    case tqd::CommandOption::None: return;
    }
    unattended_ = true;
}

void TQDExportWizard::Form_Activate()
{
    if (!unattended_)
        return;
    unattended_ = false;
    showTab(3);
    repaint();
    Cancel->setEnabled(false);
    NextButton->setEnabled(false);
    BackButton->setEnabled(false);
    Unload(RunExport() ? 0 : 1);
}

// Server and database

void TQDExportWizard::ConnectOlapServer()
{
    std::optional<host::BusyCursor> busy(std::in_place);
    const QString server = trimBlanks(field_machine_name->text());
    const auto refuse = [this, &busy](const QString& message) {
        busy.reset();
        host::msgBox(message, host::mb::OkOnly);
        NextButton->setEnabled(false);
        showTab(0);
        setTabsEnabled({1, 2, 3}, false);
        if (unattended_)
            Unload(1);
        else
            field_machine_name->setFocus();
    };
    if (server.isEmpty()) {
        NextButton->setEnabled(false);
        showTab(0);
        setTabsEnabled({1, 2, 3}, false);
        return;
    }
    try {
        olapServer = std::make_shared<olap::OlapServer>();
        olapServer->Connect(server);
        if (olapServer->ClassType() != olap::ClassTypeServer) {
            olapServer.reset();
            refuse(QStringLiteral("DSO server is not of correct DSO class type."));
            return;
        }
        if (unattended_)
            return;
        ListOlapDatabases();
        NextButton->setEnabled(true);
        NextButton->setFocus();
        setTabsEnabled({1}, true);
    } catch (const host::Error& error) {
        olapServer.reset();
        refuse(error.description());
    }
}

void TQDExportWizard::ListOlapDatabases()
{
    databaseCombo->clear();
    const auto stores = olapServer->ChildStores();
    for (int i = 1; i <= stores.Count(); ++i) {
        const auto store = stores.Item(i);
        if (store->ClassType() == olap::ClassTypeDatabase)
            databaseCombo->addItem(store->Name());
    }
    if (databaseCombo->count() == 0)
        throw host::Error(380, QStringLiteral("The OLAP server '%1' has no databases.").arg(olapServer->Name()),
                          wizardSource + QStringLiteral(".ListOlapDatabases"));
    databaseCombo->setCurrentIndex(0);
    databaseCombo->repaint();
}

std::shared_ptr<olap::OlapDatabase> TQDExportWizard::FindOlapDatabase(const QString& name)
{
    if (olapServer) {
        const auto stores = olapServer->ChildStores();
        for (int i = 1; i <= stores.Count(); ++i) {
            const auto store = stores.Item(i);
            if (store->ClassType() != olap::ClassTypeDatabase)
                continue;
            if (store->Name().compare(name, Qt::CaseInsensitive) == 0)
                return olap::as<olap::OlapDatabase>(store);
        }
    }
    if (unattended_) {
        host::msgBox(QStringLiteral("Database not found"), host::mb::OkOnly);
        Unload(1);
    }
    return nullptr;
}

void TQDExportWizard::machineNameReturnPressed()
{
    if (!field_machine_name->text().isEmpty())
        databaseCombo->setFocus(Qt::TabFocusReason);
}

void TQDExportWizard::machineNameLostFocus()
{
    ConnectOlapServer();
}

void TQDExportWizard::databaseComboChosen()
{
    setTabsEnabled({2, 3}, false);
    repaint();
}

// Lists of cubes and dimensions

bool TQDExportWizard::LoadCubeList()
{
    FlagScope programChanges(updatingLists_);
    cubeName->clear();
    exportName->clear();
    olapDatabase = FindOlapDatabase(databaseCombo->currentText());
    cubeList->clear();
    exportNames_ = std::make_shared<tqd::ExportNames>();
    if (!olapDatabase)
        return false;
    for (const auto& cube : tqd::ListRegularCubes(*olapDatabase))
        cubeList->addItem(checkableItem(cube->Name()));
    SelectAllCube_Click();
    for (int row = 0; row < cubeList->count(); ++row)
        exportNames_->Add(cubeList->item(row)->text(), cubeList->item(row)->text());
    if (cubeList->count() > 0) {
        cubeList->setCurrentRow(0);
        const QString first = cubeList->item(0)->text();
        cubeName->setText(first);
        exportName->setText(exportNames_->Item(first));
    }
    return true;
}

void TQDExportWizard::LoadDimensionList()
{
    FlagScope programChanges(updatingLists_);
    dimensionList->clear();
    if (!olapDatabase)
        return;
    for (const QString& name : tqd::ListSharedDimensions(*olapDatabase)) {
        auto* item = checkableItem(name);
        item->setData(DefaultSelectionRole, 0);
        dimensionList->addItem(item);
    }
    DefaultDimensionSelection();
}

void TQDExportWizard::DefaultDimensionSelection()
{
    FlagScope programChanges(updatingLists_);
    const tqd::SelectedNames collected = tqd::SharedDimensionsOfCubes(*olapDatabase, SelectedCubes());
    for (int row = 0; row < dimensionList->count(); ++row) {
        QListWidgetItem* item = dimensionList->item(row);
        const bool checked = collected.contains(item->text());
        item->setData(DefaultSelectionRole, checked ? 1 : 0);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

tqd::CubeSelection TQDExportWizard::SelectedCubes() const
{
    tqd::CubeSelection cubes;
    if (!olapDatabase)
        return cubes;
    const auto stores = olapDatabase->ChildStores();
    for (int row = 0; row < cubeList->count(); ++row)
        if (cubeList->item(row)->checkState() == Qt::Checked)
            cubes.push_back(olap::as<olap::OlapCube>(stores.Item(cubeList->item(row)->text())));
    return cubes;
}

tqd::DimensionSelection TQDExportWizard::SelectedDimensions() const
{
    tqd::DimensionSelection dimensions;
    if (!olapDatabase)
        return dimensions;
    const auto databaseDimensions = olapDatabase->Dimensions();
    for (int row = 0; row < dimensionList->count(); ++row)
        if (dimensionList->item(row)->checkState() == Qt::Checked)
            dimensions.push_back(databaseDimensions.Item(dimensionList->item(row)->text()));
    return dimensions;
}

void TQDExportWizard::cubeListClicked()
{
    dimensionsDirty = true;
    setTabsEnabled({3}, false);
}

void TQDExportWizard::cubeListEntryShown()
{
    const QListWidgetItem* item = cubeList->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    cubeName->setText(name);
    const QString exported = exportNames_->Item(name);
    exportName->setText(exported.isEmpty() ? name : exported);
}

void TQDExportWizard::exportNameChanged()
{
    const QListWidgetItem* item = cubeList->currentItem();
    if (item)
        exportNames_->Add(item->text(), exportName->text());
}

void TQDExportWizard::setCubeChecks(bool checked)
{
    FlagScope programChanges(updatingLists_);
    for (int row = cubeList->count() - 1; row >= 0; --row)
        cubeList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    dimensionsDirty = true;
    cubeList->repaint();
    setTabsEnabled({3}, false);
}

void TQDExportWizard::SelectAllCube_Click()
{
    setCubeChecks(true);
}

void TQDExportWizard::UnselectAllCube_Click()
{
    setCubeChecks(false);
}

void TQDExportWizard::SelectAll_Click()
{
    FlagScope programChanges(updatingLists_);
    for (int row = 0; row < dimensionList->count(); ++row)
        dimensionList->item(row)->setCheckState(Qt::Checked);
}

void TQDExportWizard::defaultDimensions_Click()
{
    FlagScope programChanges(updatingLists_);
    for (int row = 0; row < dimensionList->count(); ++row) {
        QListWidgetItem* item = dimensionList->item(row);
        item->setCheckState(item->data(DefaultSelectionRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

void TQDExportWizard::dimensionListUnchecked(int row)
{
    QListWidgetItem* item = dimensionList->item(row);
    if (!item || item->data(DefaultSelectionRole).toInt() != 1)
        return;
    host::msgBox(QStringLiteral("Deselecting dimension '") + item->text() +
                     QStringLiteral("' not allowed because it is part of a selected cube"),
                 host::mb::OkOnly);
    FlagScope programChanges(updatingLists_);
    item->setCheckState(Qt::Checked);
}

// Page 3

void TQDExportWizard::BrowseButton_Click()
{
    // Made when first asked for: a file dialog reads and writes the user's dialog settings and lists
    // its folder, which a run that never shows it (an unattended export) must leave alone.
    if (!BrowseDialog) {
        BrowseDialog = new QFileDialog(this, QStringLiteral("Save TQD file"));
        BrowseDialog->setObjectName(QStringLiteral("BrowseDialog"));
        BrowseDialog->setAcceptMode(QFileDialog::AcceptSave);
        BrowseDialog->setFileMode(QFileDialog::AnyFile);
        BrowseDialog->setDefaultSuffix(QStringLiteral("tqd"));
        BrowseDialog->setNameFilter(QStringLiteral("*.tqd"));
    }
    BrowseDialog->selectFile(noBrowsedFile);
    QString chosen = noBrowsedFile;
    if (BrowseDialog->exec() == QDialog::Accepted && !BrowseDialog->selectedFiles().isEmpty())
        chosen = BrowseDialog->selectedFiles().constFirst();
    BrowseDialogClosed(chosen);
}

void TQDExportWizard::BrowseDialogClosed(const QString& fileName)
{
    if (fileName != noBrowsedFile)
        tqd_filename->setText(fileName);
}

void TQDExportWizard::ChReplace_Click()
{
    const bool replace = ChReplace->isChecked();
    LbToPattern->setEnabled(replace);
    FromPattern->setEnabled(replace);
    ToPattern->setEnabled(replace);
}

void TQDExportWizard::FromPatternLostFocus()
{
    FromPattern->setText(trimBlanks(FromPattern->text()));
}

void TQDExportWizard::ToPatternLostFocus()
{
    ToPattern->setText(trimBlanks(ToPattern->text()));
}

// Page changes and buttons

void TQDExportWizard::ExportTabs_Click(int previousTab)
{
    const int tab = currentTab();
    const QString server = trimBlanks(field_machine_name->text());
    const QString database = trimBlanks(databaseCombo->currentText());
    switch (tab) {
    case 0:
        NextButton->setEnabled(!server.isEmpty());
        if (!server.isEmpty() && !unattended_)
            NextButton->setFocus();
        BackButton->setEnabled(false);
        break;
    case 1:
        if (server != trimBlanks(lastMachineName) || database != trimBlanks(lastDatabaseName)) {
            host::BusyCursor busy;
            if (!LoadCubeList()) {
                // A database name the server does not have: back to the first page to correct it.
                host::msgBox(QStringLiteral("Database not found"), host::mb::OkOnly);
                setTabsEnabled({2, 3}, false);
                showTab(0);
                databaseCombo->setFocus();
                return;
            }
            lastMachineName = field_machine_name->text();
            lastDatabaseName = databaseCombo->currentText();
            dimensionsDirty = true;
        }
        NextButton->setEnabled(true);
        BackButton->setEnabled(true);
        setTabsEnabled({2}, true);
        break;
    case 2:
        if (dimensionsDirty) {
            host::BusyCursor busy;
            LoadDimensionList();
            dimensionsDirty = false;
        }
        NextButton->setEnabled(true);
        if (!unattended_)
            NextButton->setFocus();
        BackButton->setEnabled(true);
        setTabsEnabled({3}, true);
        break;
    case 3:
        NextButton->setText(QStringLiteral("&Finish"));
        NextButton->setEnabled(true);
        if (!unattended_)
            NextButton->setFocus();
        BackButton->setEnabled(true);
        break;
    default: break;
    }
    setTabsEnabled({tab}, true);
    if (previousTab == 3)
        NextButton->setText(QStringLiteral("&Next >"));
    repaint();
}

void TQDExportWizard::BackButton_Click()
{
    showTab(currentTab() - 1);
}

void TQDExportWizard::NextButton_Click()
{
    std::optional<host::BusyCursor> busy(std::in_place);
    const int tab = currentTab();
    if (tab < 3) {
        showTab(tab + 1);
        return;
    }
    NextButton->setEnabled(false);
    BackButton->setEnabled(false);
    Cancel->setEnabled(false);
    setTabsEnabled({0, 1, 2}, false);
    const bool written = RunExport();
    busy.reset();
    if (written) {
        host::msgBox(QStringLiteral("Export Finished"), host::mb::OkOnly);
        Unload(0);
        return;
    }
    NextButton->setEnabled(true);
    BackButton->setEnabled(true);
    Cancel->setEnabled(true);
    setTabsEnabled({0, 1, 2}, true);
}

void TQDExportWizard::Cancel_Click()
{
    Unload(0);
}

bool TQDExportWizard::RunExport()
{
    if (!olapDatabase)
        throw host::Error(91, QStringLiteral("Database not found"),
                          wizardSource + QStringLiteral(".RunExport"));
    tqd::EXPORT_DSO_DB_TO_TQD_DOC writer;
    writer.set_machine_name(field_machine_name->text());
    writer.set_database_name(databaseCombo->currentText());
    writer.set_tqd_document_file_name(tqd_filename->text());
    if (export_users->isChecked())
        writer.set_export_role_groups_and_users(true);
    if (export_partitions->isChecked())
        writer.set_export_partitions(true);
    writer.set_progres_window(this);
    if (ChReplace->isChecked()) {
        writer.set_From_Pattern(FromPattern->text());
        writer.set_To_Pattern(ToPattern->text());
    } else {
        writer.set_From_Pattern(QString());
        writer.set_To_Pattern(QString());
    }
    const tqd::CubeSelection cubes = SelectedCubes();
    const tqd::DimensionSelection dimensions = SelectedDimensions();
    writer.altCubeNames = exportNames_;
    return writer.export_cube_selection(olapDatabase, cubes, dimensions);
}
