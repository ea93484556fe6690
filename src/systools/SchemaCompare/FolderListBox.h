#pragma once

#include <QListWidget>
#include <QString>

// A folder list: the chain of folders from the drive's root down to the selected folder, followed
// by the selected folder's sub-folders. Opening an entry (double click or Enter) makes it the
// selected folder. Used by the folder picker, which pairs it with a drive list.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Selects a folder and lists it; a folder that does not exist or cannot be listed raises
    // host::Error and keeps the previous selection.
    void setPath(const QString& folder);

signals:
    // The selected folder changed, by the user or by the program.
    void pathChanged();

private:
    void openEntry(QListWidgetItem* item);
    void fill();

    QString path_;
};
