#include "RepositoryFiles.h"

#include "olap/OlapError.h"

#include "host/NativeNames.h"
#include "host/SystemError.h"
#include "host/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace olap::detail {

namespace {

QString documentWhat()
{
    return QStringLiteral("OLAP database document");
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// What the name of a replacement's new file adds to the name of the file it replaces, before the
// six letters or digits that mkstemp puts in: a mark no one else gives a file, so that what a
// replacement cut short left is told from the user's own files beside it ("shop.json.states.old").
constexpr char replacementMark[] = ".replacement-";

// The new files that replacements of the file cut short left beside it.
void removeLeftoversOf(const QString& path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1String(replacementMark);
    const QDir folder = target.dir();
    const auto isMadeUp = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    };
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QStringView suffix = QStringView(name).mid(prefix.size());
        if (std::all_of(suffix.begin(), suffix.end(), isMadeUp))
            ::unlink(host::encodeNativeName(folder.filePath(name)).constData());
    }
}

} // namespace

QByteArray readDocumentFile(const QString& path, const QString& source)
{
    // Opened by the bytes of its name (see host/NativeNames.h), so that a name that is not UTF-8 is
    // read as any other.
    host::NativeFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // A folder is no document: say what it is rather than the system's text for it.
    struct stat status {};
    if (opened ? ::fstat(int(file.handle()), &status) == 0 && S_ISDIR(status.st_mode)
               : ::stat(host::encodeNativeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode))
        throw OlapError(ErrorCode::DocumentUnreadable,
                        QStringLiteral("Cannot read the OLAP database document '%1': it is a folder, not a file.")
                            .arg(path),
                        source);
    if (!opened)
        throw OlapError(ErrorCode::DocumentUnreadable,
                        QStringLiteral("Cannot read the OLAP database document '%1': %2.").arg(path, file.errorString()),
                        source);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw OlapError(ErrorCode::DocumentUnreadable,
                        QStringLiteral("Cannot read the OLAP database document '%1': %2.").arg(path, file.errorString()),
                        source);
    return bytes;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(host::encodeNativeName(path).constData(), &info) != 0)
        return {};
    return stampOf(info);
}

FileStamp stampOf(const struct ::stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

void checkDocumentWritable(const QString& documentPath, const QString& source)
{
    if (::access(host::encodeNativeName(documentPath).constData(), W_OK) != 0 && errno != ENOENT)
        writeFailed(documentWhat(), documentPath, QStringLiteral("it may not be changed"), errno, source);
}

void writeFailed(const QString& what, const QString& path, const QString& step, int error, const QString& source)
{
    throw OlapError(ErrorCode::RepositoryWriteFailed,
                    QStringLiteral("Cannot write the %1 '%2': %3: %4.").arg(what, path, step, host::systemCallErrorText(error)),
                    source);
}

void syncFolderOf(const QString& path)
{
    // A name is on disk only once its folder is; the file itself is in place either way.
    const QByteArray folder = host::encodeNativeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

void replaceFile(const QString& what, const QString& path, const QByteArray& bytes, mode_t permissions,
                 const QString& source)
{
    removeLeftoversOf(path);
    const QByteArray target = host::encodeNativeName(path);
    QByteArray temporary = target + replacementMark + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        writeFailed(what, path, QStringLiteral("cannot create a new file beside it"), errno, source);

    int error = 0;
    QString step;
    const auto failed = [&](const char* text) {
        error = errno;
        step = QString::fromLatin1(text);
        return false;
    };
    bool ok = true;
    if (::fchmod(fd, permissions) != 0)
        ok = failed("cannot give the new file its permissions");
    if (ok && !host::writeAll(fd, bytes))
        ok = failed("cannot write the new file");
    if (ok && ::fsync(fd) != 0)
        ok = failed("cannot flush the new file");
    if (::close(fd) != 0 && ok)
        ok = failed("cannot close the new file");
    if (ok && ::rename(temporary.constData(), target.constData()) != 0)
        ok = failed("cannot rename the new file over it");
    if (!ok) {
        ::unlink(temporary.constData());
        writeFailed(what, path, step, error, source);
    }
    syncFolderOf(path);
}

DocumentLock::DocumentLock(const QString& documentPath, const QString& source)
{
    const QByteArray lockPath = host::encodeNativeName(documentPath + QLatin1String(".lock"));
    fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        writeFailed(documentWhat(), documentPath, QStringLiteral("cannot open its lock file"), errno, source);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd_);
        writeFailed(documentWhat(), documentPath, QStringLiteral("cannot lock it"), error, source);
    }
}

DocumentLock::~DocumentLock()
{
    // Closing the file releases the lock.
    ::close(fd_);
}

} // namespace olap::detail
