#pragma once

#include "CubeRefreshObj.h"
#include "TimeStamp.h"

#include "olap/Olap.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace host {
class BusyCursor;
class ProgressList;
}

namespace cuberefresh {

// How the program ends. An unattended run that processed everything ends with 0; one that a
// fatal report stopped, or whose log could not be opened, with 1 (as does a run the user stops in
// the window); one that ran to its end while some steps failed, with 2.
inline constexpr int exitSuccess = 0;
inline constexpr int exitAborted = 1;
inline constexpr int exitStepsFailed = 2;

// Raised by a fatal report: the handler that is running stops, and the program ends.
struct ProgramEnd {
    int exitCode;
};

// The program's only window. With no command line it is a four-page wizard: the OLAP server and
// database, the cubes, the shared dimensions, and the log file with the progress of the run that
// Finish starts. A command line that asks for it makes the load handler run the processing
// unattended, and the program ends without showing the window. The window is also the run's
// progress window: the engine calls put_progres_message by name.
class CubeRefreshForm : public QWidget {
    Q_OBJECT
public:
    explicit CubeRefreshForm(QWidget* parent = nullptr);
    ~CubeRefreshForm() override;

    // Whether the database has a shared dimension, or a regular cube that is not temporary, of
    // exactly this name.
    bool DimExists(const QString& dimName) const;
    bool CubeExists(const QString& cubeName) const;
    // Appends a progress line to the progress list and shows it.
    Q_INVOKABLE void put_progres_message(const QString& message);
    Q_INVOKABLE void handle_error(const QString& message);

    // Sets up the pages and reads the command line (the process's arguments as one line). When
    // the command line asks for an unattended run, the run happens here and the program has ended
    // when this returns.
    void Form_Load(const QString& commandLine);

    // Whether the program is to end, and with which status.
    bool hasEnded() const { return ended_; }
    int exitCode() const { return exitCode_; }

    // Window event handlers; none of them lets an error escape.
    void field_machine_name_KeyPress(int keyAscii);
    void field_machine_name_LostFocus();
    void databaseCombo_Click();
    void ProcessTabs_Click(int previousTab);
    void cubeList_ItemCheck();
    void SelectAllCube_Click();
    void UnselectAllCube_Click();
    void SelectAll_Click();
    void UnselectAll_Click();
    void defaultDimensions_Click();
    void BrowseButton_Click();
    void errorfilename_LostFocus();
    void BackButton_Click();
    void NextButton_Click();
    void Cancel_Click();
    void Form_Unload();

    // The run driver and the lookups that the batch mode and the window share. ReportFatal with
    // endProgram raises ProgramEnd; so may the functions that report through it.
    void SplitCommandLine(const QString& commandLine);
    bool HandleCommandOption(const QString& name, const QString& value);
    bool RunProcessing();
    void ReportFatal(const QString& message, bool endProgram);
    std::shared_ptr<olap::OlapDatabase> FindOlapDatabase(const QString& name) const;
    CubeSelection SelectedOlapCubes();
    // The dimensions to process; with the default dimensions, those of the cube selection made.
    DimensionSelection SelectedOlapDimensions(const CubeSelection& cubes);
    // The database's dimensions of the shared dimensions of the cubes, each once, in the order in
    // which the cubes and their dimensions first name them.
    DimensionSelection SharedDimensionsOfCubes(const CubeSelection& cubes) const;
    void DefaultDimensionSelection();

    std::shared_ptr<olap::OlapServer> olapServer;
    std::shared_ptr<olap::OlapDatabase> olapDatabase;
    std::unique_ptr<CubeRefreshObj> engine;

    // What the command line asked for.
    bool batchMode = false;
    bool allCubes = false;
    bool allDims = false;
    bool noDim = false;
    bool defaultDims = false;
    int cubeCount = 0;
    int dimCount = 0;
    QString icubeFile;
    QString idimFile;
    QString unknownArgument;
    QString unknownParameter;

    // The wizard's state.
    bool dimsDirty = false;
    bool running = false;
    QString lastServer;
    QString lastDatabase;

    // The clock of the runs' progress lines.
    StampClock clock;
    // Shows the Save dialog for the log file and answers with the dialog's file name afterwards
    // (unchanged when the user cancels). Tests replace it.
    std::function<QString(QFileDialog& dialog)> showSaveDialog;

signals:
    // The program is to end with this status; the program's main loop listens.
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lookups by name of a selection, made once for all its names.
    using NamedCubes = olap::ByExactName<olap::OlapCube>;
    struct DatabaseDimensions {
        olap::OlapObjectList<olap::OlapDimension> all;
        olap::ByExactName<olap::OlapDimension> shared;
        // The shared dimension of exactly this name; else the list's own find (which ignores case
        // and raises for an absent name).
        std::shared_ptr<olap::OlapDimension> named(const QString& name) const;
    };
    // The regular cubes that are not temporary, the cubes a name of the cube list may name.
    NamedCubes regularCubesByName() const;
    DatabaseDimensions databaseDimensions() const;

    void buildWindow();
    QWidget* buildServerPage();
    QWidget* buildCubePage();
    QWidget* buildDimensionPage();
    QWidget* buildProcessPage();
    void connectHandlers();

    // Runs a handler's work: a fatal report ends the program, a cancelled run has already ended
    // it, any other error is reported and the program goes on (an unattended run ends).
    void runHandler(const std::function<void()>& work);
    void reportUnexpected(const QString& description);
    void endProgram(int code);
    void markEnded(int code);

    void setPageAvailable(int page, bool available);
    // Checks or unchecks every cube (last to first), as the two cube list buttons do.
    void setAllCubeChecks(bool checked);
    void showPage(int page);
    void leaveServerPage();
    void enterPage(int page, int previousTab);
    bool ConnectOlapServer();
    bool ListOlapDatabases(std::optional<host::BusyCursor>& busy);
    bool LoadCubePage();
    void LoadDimensionPage();
    void ListRegularCubes();
    void ListSharedDimensions();
    void finish();
    bool leaveEditedField(QPushButton* button);
    void logFileTest();

    void runBatch();
    void connectBatchServer();
    void ReadCubeFile();
    void ReadDimensionFile();
    void readNameFile(const QString& file, QListWidget* list, int& counter);
    void CheckAllDimensions();

    QFrame* Frame1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QTabWidget* ProcessTabs = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* Cancel = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* field_machine_name = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* databaseCombo = nullptr;
    QListWidget* cubeList = nullptr;
    QPushButton* SelectAllCube = nullptr;
    QPushButton* UnselectAllCube = nullptr;
    QListWidget* dimensionList = nullptr;
    QPushButton* SelectAll = nullptr;
    QPushButton* UnselectAll = nullptr;
    QPushButton* defaultDimensions = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* errorfilename = nullptr;
    QPushButton* BrowseButton = nullptr;
    host::ProgressList* progressList = nullptr;
    QFileDialog* BrowseDialog = nullptr;

    int shownPage_ = 0;
    bool checkingServer_ = false;
    bool ended_ = false;
    int exitCode_ = exitSuccess;
};

} // namespace cuberefresh
