#pragma once

#include <QByteArray>
#include <QString>

namespace olap::detail {

// The whole document; raises DocumentUnreadable.
QByteArray readDocumentFile(const QString& path, const QString& source);

// Replaces the document as one step: the bytes go to a new file beside it, which is flushed to
// disk and then renamed over the old one, so that a reader sees either the old document or the
// new one, never a part. Keeps the old file's permissions. Raises RepositoryWriteFailed.
void replaceDocumentFile(const QString& path, const QByteArray& bytes, const QString& source);

// An exclusive lock on a document, held while it lives: a lock file beside the document, locked
// with flock, so that the lock goes with the process that held it. Every program that changes a
// document takes it around reading, changing and replacing the document.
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
