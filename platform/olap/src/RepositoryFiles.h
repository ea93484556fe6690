#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace olap::detail {

// The whole document; raises DocumentUnreadable.
QByteArray readDocumentFile(const QString& path, const QString& source);

// What tells one state of a file from another without reading it: the file itself (device and
// inode), its size and its times of change. A document rewritten in place or replaced shows here.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& other) const;
};
// The stamp of a file; an empty stamp when it cannot be read.
FileStamp stampOf(const QString& path);
FileStamp stampOf(const struct ::stat& info);

// Raises RepositoryWriteFailed when the document's owner made it read-only: processing respects
// that, though what it writes goes beside the document.
void checkDocumentWritable(const QString& documentPath, const QString& source);

// Raises RepositoryWriteFailed: "Cannot write the <what> '<path>': <step>: <system's text>."
[[noreturn]] void writeFailed(const QString& what, const QString& path, const QString& step, int error,
                              const QString& source);
// Puts a file's new or changed name on disk: the folder that holds it is flushed.
void syncFolderOf(const QString& path);

// Replaces a file as one step: the bytes go to a new file beside it, which is flushed to disk and
// then renamed over the old one, so that a reader sees either the old file or the new one, never
// a part. Raises RepositoryWriteFailed naming the file as `what`. The caller holds the lock that
// every replacement of this file is made under, so the new files that an earlier replacement cut
// short left beside it are no one's: they are removed.
// False, with the file as it was, when a new file would take it from its owner (it is another
// user's, or a sticky folder lets only its owner replace it): it is left for its owner to replace.
bool replaceFile(const QString& what, const QString& path, const QByteArray& bytes, mode_t permissions,
                 const QString& source);

// An exclusive lock on a document, held while it lives: a lock file beside the document, locked
// with flock, so that the lock goes with the process that held it. Every program that changes a
// document or its processing states takes it around reading and writing them.
class DocumentLock {
public:
    DocumentLock(const QString& documentPath, const QString& source);
    ~DocumentLock();
    DocumentLock(const DocumentLock&) = delete;
    DocumentLock& operator=(const DocumentLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace olap::detail
