#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace host::testsupport {

// A temporary folder for files whose names hold bytes that are not UTF-8 ("caf\xE9.log"), which Qt's
// own file classes cannot name (and QTemporaryDir cannot remove): they are made, read and removed
// by their bytes.
class BytesFolder {
public:
    BytesFolder();
    ~BytesFolder();
    BytesFolder(const BytesFolder&) = delete;
    BytesFolder& operator=(const BytesFolder&) = delete;

    // The bytes of the path of `name` in the folder.
    QByteArray path(const QByteArray& name) const;
    // `name` may lead into a folder made with makeFolder.
    void write(const QByteArray& name, const QByteArray& content) const;
    // Makes a folder in the folder (`name` may lead into one made before); gives the bytes of its path.
    QByteArray makeFolder(const QByteArray& name) const;
    bool exists(const QByteArray& name) const;
    QByteArray read(const QByteArray& name) const;
    // The names of the folder's files, in the order of their bytes.
    QList<QByteArray> names() const;

private:
    QTemporaryDir dir_;
};

// The names of a folder's entries by their bytes, in the order of their bytes.
QList<QByteArray> namesIn(const QByteArray& folder);

} // namespace host::testsupport
