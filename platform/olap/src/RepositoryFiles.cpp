/*
 * Low-level file work on the repository. A document is read by the bytes of its name, a file is
 * stamped by device, inode, size and both change times so that any replacement or edit compares
 * unequal, and a write is checked for permission beforehand. Files are replaced through
 * host::FileReplacement, and a document is locked with flock on a ".lock" file beside it. Each
 * failure is thrown as OlapError; write failures go through writeFailed, which names the step that
 * failed and the system's error text.
 */
#include "RepositoryFiles.h"

#include "olap/OlapError.h"

#include "host/FileReplacement.h"
#include "host/NativeNames.h"
#include "host/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

QByteArray readDocumentFile(const QString& path, const QString& source)
{
    // Opened by the bytes of its name (see host/NativeNames.h), so that a name that is not UTF-8 is
    // read as any other.
    host::NativeFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // A folder is no document: say what it is rather than the system's text for it.
    struct stat status {};
    // Opening a folder may succeed or fail, so the folder test uses fstat on the open handle or
    // stat on the name accordingly, and reports a folder before any open error.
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
    // A read that stops part-way raises instead of returning the bytes read so far.
    if (file.error() != QFileDevice::NoError)
        throw OlapError(ErrorCode::DocumentUnreadable,
                        QStringLiteral("Cannot read the OLAP database document '%1': %2.").arg(path, file.errorString()),
                        source);
    return bytes;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // Every field must match, times to the nanosecond, so a file rewritten within the same second
    // is still seen as changed.
    return device == other.device && inode == other.inode && size == other.size
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

FileStamp stampOf(const QString& path)
{
    struct stat info {};
    // A name that cannot be stat'ed gives a default-constructed stamp instead of raising.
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
    // A missing document (ENOENT) does not block; only an existing file that may not be written
    // raises.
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
    host::syncFolderOf(host::encodeNativeName(path).toStdString());
}

bool replaceFile(const QString& what, const QString& path, const QByteArray& bytes, mode_t permissions,
                 const QString& source)
{
    const std::string target = host::encodeNativeName(path).toStdString();
    // Leftovers of an earlier interrupted replacement are cleared before a new one starts.
    host::removeReplacementLeftovers(target);
    host::FileReplacement replacement;
    const auto check = [&](int error, const char* step) {
        if (error != 0)
            writeFailed(what, path, QString::fromLatin1(step), error, source);
    };
    const int opened = replacement.open(target, {permissions, false});
    // EPERM is returned as false instead of raising, leaving the caller to decide; every other
    // failure raises with its step.
    if (opened == EPERM)
        return false;
    check(opened, "cannot create a new file beside it");
    check(replacement.write(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
          "cannot write the new file");
    check(replacement.flush(), "cannot flush the new file");
    // The new file replaces the target only after it is fully written and flushed.
    check(replacement.putInPlace(), "cannot rename the new file over it");
    return true;
}

DocumentLock::DocumentLock(const QString& documentPath, const QString& source)
{
    const QByteArray lockPath = host::encodeNativeName(documentPath + QLatin1String(".lock"));
    // The lock file is created if missing; O_CLOEXEC keeps child processes from inheriting the
    // descriptor.
    fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        writeFailed(documentWhat(), documentPath, QStringLiteral("cannot open its lock file"), errno, source);
    // An interrupted wait (EINTR) is retried; any other failure closes the descriptor first, since
    // a constructor that throws does not run the destructor.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd_);
        writeFailed(documentWhat(), documentPath, QStringLiteral("cannot lock it"), error, source);
    }
}

// The lock lasts as long as this object.
DocumentLock::~DocumentLock()
{
    // Closing the file releases the lock.
    ::close(fd_);
}

} // namespace olap::detail
