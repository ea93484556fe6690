#pragma once

#include <QHash>
#include <QString>

namespace host::testsupport {

// Counts how often the files of a folder are opened, by this process or any other, as the system
// reports it (inotify): every opening counts, whatever is done with the file after it. An opening
// that fails (the file is missing) is not seen.
class FileOpenings {
public:
    explicit FileOpenings(const QString& folder);
    ~FileOpenings();
    FileOpenings(const FileOpenings&) = delete;
    FileOpenings& operator=(const FileOpenings&) = delete;

    // Whether the system lets the folder be watched; when not, every count is 0.
    bool watching() const { return fd_ >= 0; }
    // The openings of the named file of the folder since the watch began or this file's last count.
    int take(const QString& fileName);

private:
    void readEvents();

    int fd_ = -1;
    QHash<QString, int> counts_;
};

} // namespace host::testsupport
