#pragma once

#include <QObject>
#include <QString>
#include <climits>

// The size text of a folder (FolderSizeText), measured again only when something below the folder
// may have changed. Measuring walks every file of the folder, which after a comparison of some
// thousand schemas takes a noticeable part of a second; asking again while nothing changed costs one
// look at the system's change queue.
//
// The system is asked to report every change below the folder (inotify, one watch per folder, set
// before the folder is read, so that nothing written during a walk is missed). Where it cannot watch
// the whole folder (no watches left for this user, a folder it may not read), or the folder does not
// exist, every request measures again, as the plain FolderSizeText does.
class FolderSizeWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderSizeWatch(const QString& folder, QObject* parent = nullptr);
    ~FolderSizeWatch() override;
    FolderSizeWatch(const FolderSizeWatch&) = delete;
    FolderSizeWatch& operator=(const FolderSizeWatch&) = delete;

    // The folder's size text, as FolderSizeText gives it now.
    QString text();
    // How often the folder was walked so far.
    int measurements() const { return measurements_; }

private:
    bool unchanged() const;
    void measure();
    void stopWatching();

    QString folder_;
    QString text_;
    int queue_ = -1;          // the change queue of the last measurement's watches, or -1
    bool wholeFolderWatched_ = false;
    int measurements_ = 0;
    int folders_ = 0;         // folders found by the last measurement
    int foldersTooMany_ = INT_MAX;  // folders of a measurement that ran out of watches
};
