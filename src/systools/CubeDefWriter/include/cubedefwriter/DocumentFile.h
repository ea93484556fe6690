#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>

class QSaveFile;

namespace host {
class NativeFile;
}

namespace tqd {

// A document file while it is written. Where the target's folder takes a new file, the document is
// written beside the target and takes its place only when it is complete, so a failed run leaves
// what was there. Where it cannot (a folder the user may not write, a target that is a pipe, a
// terminal or another device), the target itself is written in place, as a plain file write would.
// A target whose name is not UTF-8 is reached by the bytes of its name, in either way.
class DocumentFile {
public:
    explicit DocumentFile(QString path);
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Opens the document for writing; false when it cannot be written at all.
    bool open();
    // The device to write the document's bytes to, once open.
    QFileDevice& device();
    // Makes the written document the target's content; false when that failed.
    bool commit();
    QFileDevice::FileError error() const;
    QString errorString() const;

    // True for a target that exists and is not a regular file: it can be written only where it is,
    // and what was written to it cannot be read back.
    static bool isDevice(const QString& path);

private:
    bool openInPlace();
    bool openBesideByBytes();

    QString path_;
    std::unique_ptr<QSaveFile> replacement_;
    std::unique_ptr<host::NativeFile> inPlace_;
    QByteArray temporary_;  // the bytes of the name of a replacement made by the target's bytes
};

} // namespace tqd
