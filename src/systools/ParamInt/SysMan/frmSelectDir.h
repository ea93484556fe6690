#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// A drive and folder browser: the drive list names the mounted volumes, the folder list shows the
// open folder's path from the volume's root and its sub-folders (a double-click opens one). It
// hands back the folder chosen, or the empty text when cancelled.
class frmSelectDir : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectDir(QWidget* parent = nullptr);

    // Before showing: the folder to start in; afterwards the folder chosen, empty when cancelled.
    QString DirName() const { return dirName_; }
    void setDirName(const QString& value) { dirName_ = value; }

    // Runs when the picker is first shown: centred over the main window, opens DirName's folder
    // when it exists (else stays in the default folder).
    void Form_Load();

    // Opens a folder in Dir1; false, and Dir1 unchanged, when it is not an existing folder.
    bool OpenFolder(const QString& folder);
    // The folder Dir1 has open, and the entry it has highlighted (the open folder when none is).
    QString OpenedFolder() const { return openedFolder_; }
    QString CurrentEntry() const;

    // A new drive chosen in Drive1: Dir1 opens the volume's root. A volume that is not ready raises
    // host::Error (the list's handler shows its description) and leaves Dir1 as it was.
    void Drive1_Change();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillDrives();
    void selectDriveOf(const QString& folder);

    QComboBox* Drive1;
    QListWidget* Dir1;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
    QGroupBox* frmWarning;
    QLabel* lblWarning;

    QString dirName_;
    QString openedFolder_;
    bool selected_ = false;
    bool loaded_ = false;
    bool fillingDrives_ = false;
};
