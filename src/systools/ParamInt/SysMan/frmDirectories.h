#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Edits the two directories of one schema of a cluster: where the database server reads the
// schema's load files, and the file pool on the remote system that FTP fetches them from. OK checks
// that the read directory holds load files and lets the administrator keep it anyway.
class frmDirectories : public QDialog {
    Q_OBJECT
public:
    explicit frmDirectories(QWidget* parent = nullptr);

    // In and out: the two directories. In: whether the cluster uses FTP (the file pool is only
    // edited then). Out: whether OK changed either directory.
    QString m_sVYXReadDir;
    QString m_sFilePoolDir;
    bool m_bUseFTP = false;
    bool DirChanged = false;

    // Runs when the dialog is first shown: fills the boxes from the members.
    void Form_Load();

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();

    // True when the read directory may be kept: it holds .bcp files, or the administrator says so.
    bool CheckReadDirectory();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblVYXReadDir;
    QLineEdit* txtVYXReadDir;
    QLabel* lblFilePool;
    QLineEdit* txtFilePoolDir;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdBrowse;
    QListWidget* File1;
    bool loaded_ = false;
};
