#pragma once

#include <QString>
#include <QWidget>

class FolderListBox;
class QComboBox;

// The folder picker: a folder list above a drive list. The selected folder is the folder list's;
// choosing a drive moves the folder list to that drive.
class DirCtrl : public QWidget {
    Q_OBJECT
public:
    explicit DirCtrl(QWidget* parent = nullptr);

    // The folder list's tool tip, and the drive list's when a drive tip is given.
    void SetToolTip(const QString& folderTip, const QString& driveTip = QString());

    QString path() const;
    // Selects a folder and its drive. A folder that cannot be selected is reported (not while a
    // wizard window is loading) and the previous selection stays.
    void setPath(const QString& folder);

    // The drive of a folder as the drive list names it: the root of the volume that holds it.
    static QString driveOf(const QString& folder);

signals:
    void Change();
    void DriveChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Drive1_Change();
    void selectDrive(const QString& drive);
    void arrange(int widthTwips, int heightTwips);

    FolderListBox* dirDir;
    QComboBox* Drive1;
    bool movingDrive_ = false;
};
