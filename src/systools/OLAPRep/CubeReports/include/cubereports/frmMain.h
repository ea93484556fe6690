#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olap {
class OlapServer;
}

namespace cubereports {

class MetaSelReport;

// The three reports the start window offers.
enum class ReportKind { Cubes, Dimensions, Roles };

// The start window: the user names the OLAP server, may test the connection, and starts the cube,
// dimension or role report. It stays the program's modal window until the user leaves it with Exit
// (or the close box). A connection, once made, serves every later report until the server name is
// edited or a test connection replaces it.
class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Makes the report object a button starts; tests replace it.
    using ReportFactory = std::function<std::unique_ptr<MetaSelReport>(ReportKind)>;
    void setReportFactory(ReportFactory factory) { createReport_ = std::move(factory); }
    static std::unique_ptr<MetaSelReport> makeReport(ReportKind kind);

    // The window's load: the last server used.
    void Form_Load();
    // Shows the window modally and returns once it has been unloaded.
    void ShowModal();
    bool isUnloaded() const { return unloaded_; }

    void txtServer_Change();
    void cmdTestCon_Click();
    void cmdCubes_Click() { startReport(ReportKind::Cubes); }
    void cmdDimensions_Click() { startReport(ReportKind::Dimensions); }
    void cmdRoles_Click() { startReport(ReportKind::Roles); }
    void cmdClose_Click();

    // Connects a new server object to the name in the text box. On failure the window holds no server
    // object and keeps the error's number and description for the details message.
    bool ConnectServer();

    // The window's state.
    bool connected() const { return connected_; }
    std::shared_ptr<olap::OlapServer> serverObject() const { return server_; }

signals:
    // The window has been unloaded (Exit or the close box).
    void unloaded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void startReport(ReportKind kind);
    void connectionFailure();

    QGroupBox* frConnection;
    QLabel* lblServer;
    QLineEdit* txtServer;
    QPushButton* cmdTestCon;
    QGroupBox* frReport;
    QPushButton* cmdCubes;
    QPushButton* cmdDimensions;
    QPushButton* cmdRoles;
    QPushButton* cmdClose;

    std::shared_ptr<olap::OlapServer> server_;
    bool connected_ = false;
    QString lastErrorDescription_;
    QString lastErrorNumber_;
    bool unloaded_ = false;
    ReportFactory createReport_;
};

} // namespace cubereports
