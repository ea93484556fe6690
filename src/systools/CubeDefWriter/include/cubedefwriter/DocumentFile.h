#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QFile;

namespace host {
class FileReplacement;
}

namespace tqd {

// A document file while it is written. The document that was there stays whole until the new one
// is complete:
// - where the target's folder takes a new file, the document is written beside the target and
//   renamed over it; the new file keeps the target's owner, group and permissions;
// - where it takes none (a folder the user may not write), or where a new file cannot keep the
//   target's owner or group (another user's document) or may not be renamed over it (a sticky
//   folder and another user's document), but the target itself may be written,
//   the document is written to a file of the temporary folder first; once complete, room for it
//   is reserved past the target's end, which changes none of its bytes, and then it is copied in.
//   A copy cut short (a kill, a failing write) leaves the new document's beginning over the old
//   one's tail: a failure says the document is damaged;
// - a target that is a pipe, a terminal or another device is written where it is, as it comes.
// Every target is reached by the bytes of its name, in every way, whether they are UTF-8 or not. A
// document the user may not write is refused; a symbolic link stays and the file it leads to is
// replaced.
// Every failure carries the system's own text for its cause ("No space left on device").
class DocumentFile {
public:
    explicit DocumentFile(QString path);
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Opens the document for writing; false when it cannot be written at all.
    bool open();
    // Adds bytes to the document; false when they cannot be written.
    bool write(const QByteArray& bytes);
    // Makes the written document the target's content; false when that failed.
    bool commit();
    QFileDevice::FileError error() const { return error_; }
    QString errorString() const { return errorString_; }
    // The file that failed: the target, or the file of the temporary folder where a document
    // written in place waits (then its name, though it has none on disk).
    QString failedFile() const { return failedFile_; }
    // What the user should know of a commit that went on all the same (empty when nothing): a
    // file system that reserves no room for a document written in place.
    QString notice() const { return notice_; }

    // True for a target that exists and is not a regular file: it can be written only where it is,
    // and what was written to it cannot be read back.
    static bool isDevice(const QString& path);

private:
    bool openInPlace();
    bool flushBuffer();
    bool copyIntoTarget();
    void releaseUnusedRoom();
    bool failed(int systemError, QFileDevice::FileError kind = QFileDevice::WriteError);
    bool failedWith(const QFileDevice& file);
    // A failure of the copy into a target written in place; `begun` once a byte of it may have
    // reached the target, which is then damaged and says so.
    bool failedCopy(int systemError, bool begun);

    QString path_;
    std::unique_ptr<host::FileReplacement> replacement_;
    std::unique_ptr<QFile> device_;
    // The target written in place, and the complete document waiting in the temporary folder.
    int targetFd_ = -1;
    int stagedFd_ = -1;
    QString stagedName_;
    // Where the bytes go while the document is written.
    int fd_ = -1;
    QByteArray buffer_;
    QFileDevice::FileError error_ = QFileDevice::NoError;
    QString errorString_;
    QString failedFile_;
    QString notice_;
};

// Writes every byte to an open file, going on after interruptions and short writes. On failure
// `error` receives the system's text for the cause.
bool writeWhole(QFileDevice& file, const QByteArray& bytes, QString& error);

} // namespace tqd
