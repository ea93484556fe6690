#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class frmGeneric;

// The logon to a Broadbase server: a data source of the ODBC driver manager, a user and a password.
// OK opens the connection of a new parameter window and lets it load; the dialog closes once the
// window has its parameter table, and stays open for another try otherwise.
class frmODBCLogon : public QDialog {
    Q_OBJECT
public:
    explicit frmODBCLogon(QWidget* parent = nullptr);
    ~frmODBCLogon() override;

    // The menu command: the logon dialog, then (after a successful logon) the parameter window,
    // each modal.
    static void ShowParameterDialogs(QWidget* parent);

    // Set when the parameter window could not open or create its table; cleared by every OK.
    bool NoDB = false;

    void cmdOK_Click();
    void cmdCancel_Click();

    // The parameter window of the last successful OK; the caller takes it once the dialog closed.
    frmGeneric* parameterWindow() const { return parameterWindow_.get(); }
    std::unique_ptr<frmGeneric> takeParameterWindow();

protected:
    void done(int result) override;
    // Esc is the Cancel button's key, as opposed to closing by the window frame.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void GetDSNsAndDrivers();
    // Opens the parameter window's connection; false with the error's description in failure.
    bool OpenConnection(QString& failure);

    QGroupBox* fraConnection;
    QLabel* lblLabels[3];
    QComboBox* cboDSNList;
    QLineEdit* txtUID;
    QLineEdit* txtPWD;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    std::unique_ptr<frmGeneric> parameterWindow_;
};
