#include "RepositoryFiles.h"

#include "olap/OlapError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olap::detail {

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void writeFailed(const QString& path, const QString& what, int error, const QString& source)
{
    throw OlapError(ErrorCode::RepositoryWriteFailed,
                    QStringLiteral("Cannot write the OLAP database document '%1': %2: %3.")
                        .arg(path, what, systemText(error)),
                    source);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

QByteArray readDocumentFile(const QString& path, const QString& source)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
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

void replaceDocumentFile(const QString& path, const QByteArray& bytes, const QString& source)
{
    const QByteArray target = QFile::encodeName(path);
    // Renaming over the document needs only the folder's permission; a document that its owner
    // made read-only is respected all the same.
    if (::access(target.constData(), W_OK) != 0 && errno != ENOENT)
        writeFailed(path, QStringLiteral("it may not be changed"), errno, source);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        writeFailed(path, QStringLiteral("cannot create a new file beside it"), errno, source);

    int error = 0;
    QString step;
    const auto failed = [&](const char* what) {
        error = errno;
        step = QString::fromLatin1(what);
        return false;
    };
    bool ok = true;
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        ok = failed("cannot keep its permissions");
    if (ok && !writeAll(fd, bytes))
        ok = failed("cannot write the new file");
    if (ok && ::fsync(fd) != 0)
        ok = failed("cannot flush the new file");
    if (::close(fd) != 0 && ok)
        ok = failed("cannot close the new file");
    if (ok && ::rename(temporary.constData(), target.constData()) != 0)
        ok = failed("cannot rename the new file over it");
    if (!ok) {
        ::unlink(temporary.constData());
        writeFailed(path, step, error, source);
    }
    // The rename is on disk only once the folder is; the new document is in place either way.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

DocumentLock::DocumentLock(const QString& documentPath, const QString& source)
{
    const QByteArray lockPath = QFile::encodeName(documentPath + QLatin1String(".lock"));
    fd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        writeFailed(documentPath, QStringLiteral("cannot open its lock file"), errno, source);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        const int error = errno;
        ::close(fd_);
        writeFailed(documentPath, QStringLiteral("cannot lock it"), error, source);
    }
}

DocumentLock::~DocumentLock()
{
    // Closing the file releases the lock.
    ::close(fd_);
}

} // namespace olap::detail
