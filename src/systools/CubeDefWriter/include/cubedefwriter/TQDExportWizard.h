#pragma once

#include "cubedefwriter/ExportNames.h"
#include "cubedefwriter/ProgressWindow.h"
#include "cubedefwriter/SelectionRules.h"

#include "olap/Olap.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace host {
class ProgressList;
}

// The export program's only window: a wizard of four pages that connects to an OLAP server, lets
// the user choose a database, the cubes with their export names, the dimensions and the document
// file, and writes the document, showing the writer's progress lines. Given a command line with
// -machine, -databasename and -file it runs the same export unattended as soon as it is shown.
//
// The window's decisions are plain members, so that they can be called as the events would call
// them. Closing the window ("unloading the form") ends the program with exitStatus().
class TQDExportWizard : public QWidget, public tqd::ProgressWindow {
    Q_OBJECT
public:
    // The command line is the program's arguments as one line (tqd::JoinArguments).
    explicit TQDExportWizard(QString commandLine = {}, QWidget* parent = nullptr);
    ~TQDExportWizard() override;

    // The progress-window side of the writer: a new last line in the progress list, selected, and
    // the window repainted; and an error shown in a message box.
    void put_progres_message(const QString& message);
    void handle_error(const QString& message);
    // Calls "put_progres_message" or "handle_error" by name, in any letter case.
    QVariant callByName(const QString& member, const QVariantList& arguments) override;

    // Reads the command line; a recognised option fills the first page and prepares the
    // unattended run: connect, load the lists, check everything.
    void GetCommandLine();

    // The form's load: first page only, then the command line. Runs once, before the window shows.
    void Form_Load();
    // Form_Load as the program runs it: an error nobody handles is reported and ends the program.
    void load();
    // The form's first activation: runs the unattended export and ends the program.
    void Form_Activate();

    // Connects to the server named in field_machine_name; in window mode lists its databases.
    void ConnectOlapServer();
    void ListOlapDatabases();
    // The database of that name (letter case aside); none when the server has no such database,
    // which in an unattended run ends the program after the message "Database not found".
    std::shared_ptr<olap::OlapDatabase> FindOlapDatabase(const QString& name);
    // Loads the regular cubes of the database named in databaseCombo, all checked, with their
    // export names equal to their names. False when there is no such database.
    bool LoadCubeList();
    void LoadDimensionList();
    // Checks the shared dimensions that the checked cubes use, and marks them as the default
    // selection that cannot be unchecked.
    void DefaultDimensionSelection();
    // The checked cubes and dimensions as the database's objects, in the order of the lists.
    tqd::CubeSelection SelectedCubes() const;
    tqd::DimensionSelection SelectedDimensions() const;
    // Writes the document; false when its file could not be opened.
    bool RunExport();

    // Events, as the window's controls raise them.
    void machineNameReturnPressed();
    void machineNameLostFocus();
    void databaseComboChosen();
    void ExportTabs_Click(int previousTab);
    void cubeListClicked();
    // A mouse button pressed on cubeList, or its current entry moved by a key.
    void cubeListEntryShown();
    void exportNameChanged();
    void SelectAllCube_Click();
    void UnselectAllCube_Click();
    void SelectAll_Click();
    void defaultDimensions_Click();
    // An entry of dimensionList was unchecked by the user: refused when it is of the default selection.
    void dimensionListUnchecked(int row);
    void BrowseButton_Click();
    // The file name the save dialog left: "*.tqd" means none was chosen.
    void BrowseDialogClosed(const QString& fileName);
    void ChReplace_Click();
    void FromPatternLostFocus();
    void ToPatternLostFocus();
    void BackButton_Click();
    void NextButton_Click();
    void Cancel_Click();

    // Shows a tab, as clicking it would.
    void showTab(int index);
    int currentTab() const;

    bool isUnattended() const { return unattended_; }
    bool isUnloaded() const { return unloaded_; }
    // 0 after a successful export or a cancel; 1 after a failure that ended the program.
    int exitStatus() const { return exitStatus_; }
    // The export names the writer will get.
    const tqd::ExportNames& exportNames() const { return *exportNames_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void wireEvents();
    void HandleCommandOption(const QString& option, const QString& value);
    // Runs an event's work; an error nobody handles is reported and ends the program.
    void runEvent(const std::function<void()>& work);
    // Ends the program with the status: the window closes, and with it the program.
    void Unload(int status);
    void setTabsEnabled(std::initializer_list<int> tabs, bool enabled);
    void setCubeChecks(bool checked);
    void reportUnhandledError(std::uint32_t number, const QString& description);
    void tabChanged(int index);

    QString commandLine_;

    // Window
    QFrame* headingFrame = nullptr;
    QLabel* Label7 = nullptr;
    QTabWidget* ExportTabs = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* Cancel = nullptr;
    // Page 0
    QLabel* Label1 = nullptr;
    QLineEdit* field_machine_name = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* databaseCombo = nullptr;
    // Page 1
    QListWidget* cubeList = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* cubeName = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* exportName = nullptr;
    QPushButton* SelectAllCube = nullptr;
    QPushButton* UnselectAllCube = nullptr;
    // Page 2
    QListWidget* dimensionList = nullptr;
    QPushButton* defaultDimensions = nullptr;
    QPushButton* SelectAll = nullptr;
    // Page 3
    QLabel* Label3 = nullptr;
    QLineEdit* tqd_filename = nullptr;
    QPushButton* BrowseButton = nullptr;
    QFileDialog* BrowseDialog = nullptr;
    QCheckBox* export_users = nullptr;
    QCheckBox* export_partitions = nullptr;
    QCheckBox* ChReplace = nullptr;
    QLineEdit* FromPattern = nullptr;
    QLabel* LbToPattern = nullptr;
    QLineEdit* ToPattern = nullptr;
    host::ProgressList* progressList = nullptr;

    std::shared_ptr<olap::OlapServer> olapServer;
    std::shared_ptr<olap::OlapDatabase> olapDatabase;
    std::shared_ptr<tqd::ExportNames> exportNames_;
    QString lastMachineName;
    QString lastDatabaseName;
    bool dimensionsDirty = false;
    bool unattended_ = false;

    int shownTab_ = 0;           // the tab showing, for the page-change event's previous tab
    bool updatingLists_ = false; // checks set by the program, not by the user
    bool activated_ = false;
    bool unloaded_ = false;
    int exitStatus_ = 0;
};
