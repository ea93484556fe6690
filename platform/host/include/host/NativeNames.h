#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The system hands programs their arguments, and keeps file names, as bytes. Qt reads such bytes
// as UTF-8, and a byte that is not part of UTF-8 (0xE9 of a Latin-1 name, say) becomes the
// replacement character, so the name no longer names its file. These read every byte: UTF-8 where
// the bytes are UTF-8, and each other byte as the character U+DC00 plus its value (a lone half of
// a surrogate pair, which UTF-8 never yields), so the bytes come back exactly as they were given.
// Such a half that follows a first half is the rest of a character past U+FFFF, not a byte; and a
// byte-order mark is a character of the name like any other.
namespace host {

QString decodeNativeName(QByteArrayView bytes);
QByteArray encodeNativeName(QStringView name);
// True for a name that holds no byte but UTF-8: Qt's own file classes name the file its bytes
// name. A name with any other byte is reached by its bytes alone.
bool isUtf8Name(QStringView name);

// The names a folder holds ("." and ".." left out), each read with decodeNativeName, in the order of
// their bytes; nothing when the folder cannot be read (errno says why).
std::optional<QStringList> folderNames(QStringView folder);

// What the system holds under a name read with decodeNativeName, asked by the name's bytes: whether
// anything is there, whether it is a folder, and removing a file of that name (false, errno set,
// where it is not removed).
bool nativeNameExists(QStringView name);
bool isNativeFolder(QStringView name);
bool removeNativeFile(QStringView name);
// A file (links followed) and its size; nothing for a folder or where nothing is.
bool isNativeFile(QStringView name);
std::optional<qint64> nativeFileSize(QStringView name);
// Whether the user may read (R_OK), write (W_OK) or enter (X_OK) what the name names (access(2)).
bool nativeNameAllows(QStringView name, int mode);

// Makes the folder and every missing folder above it (0777 less the umask); true when the folder is
// there afterwards, else false with errno saying why.
bool makeNativeFolderPath(QStringView name);
// Removes the folder with everything in it, links themselves and not what they lead to; true when
// nothing is left of it (or nothing was there).
bool removeNativeFolder(QStringView name);

// The folders from the root down to `folder` (an absolute path without "." or ".." steps): "/"
// first, `folder` last.
QStringList folderChain(const QString& folder);
// The names of the folders in a folder (links to folders among them, names that begin with "." too),
// in the order of their names without regard to case; nothing where the folder cannot be read.
QStringList subFolderNames(const QString& folder);
// `name` in `folder`, with one "/" between them.
QString nativeChildName(const QString& folder, const QString& name);

// The program's current folder, read by its bytes.
QString currentNativeFolder();
// The name made absolute against the current folder, its "." and ".." steps taken as text.
QString absoluteNativeName(QStringView name);
// The name as the system resolves it (links, "." and ".." steps); nothing where it leads nowhere.
std::optional<QString> canonicalNativeName(QStringView name);

// A file opened by the bytes of its name: a name read with decodeNativeName opens the file those
// bytes name. Opening works as QFile's does (a file that is made gets the permissions 0666 less the
// umask; a failure gives the system's text in errorString()); the rest is QFile's own.
class NativeFile : public QFile {
public:
    using QFile::QFile;
    using QFile::open;
    bool open(OpenMode mode) override;
    QString fileName() const override;

private:
    QString openedName_;  // the name of a file opened by its bytes, which QFile does not keep
};

} // namespace host
