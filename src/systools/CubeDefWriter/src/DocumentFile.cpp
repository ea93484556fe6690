#include "cubedefwriter/DocumentFile.h"

#include "host/NativeNames.h"

#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqd {

namespace {

// True for a name that Qt's own file classes cannot carry: one whose bytes are not UTF-8.
bool onlyItsBytesName(const QString& path)
{
    return host::encodeNativeName(path) != QFile::encodeName(path);
}

} // namespace

DocumentFile::DocumentFile(QString path) : path_(std::move(path)) {}

DocumentFile::~DocumentFile()
{
    if (!temporary_.isEmpty()) {
        inPlace_.reset();
        ::unlink(temporary_.constData());
    }
}

bool DocumentFile::isDevice(const QString& path)
{
    // A pipe, /dev/stdout or a terminal cannot be replaced by renaming a new file onto it.
    struct stat status {};
    return ::stat(host::encodeNativeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool DocumentFile::open()
{
    // A save file without a name opens, and fails only when it is committed.
    if (path_.isEmpty())
        return false;
    if (isDevice(path_))
        return openInPlace();
    if (onlyItsBytesName(path_))
        return openBesideByBytes();
    replacement_ = std::make_unique<QSaveFile>(path_);
    // In a folder that takes no new file, an existing document the user may write is written in place.
    replacement_->setDirectWriteFallback(true);
    return replacement_->open(QIODevice::WriteOnly);
}

bool DocumentFile::openInPlace()
{
    inPlace_ = std::make_unique<host::NativeFile>(path_);
    return inPlace_->open(QIODevice::WriteOnly);
}

bool DocumentFile::openBesideByBytes()
{
    // What the save file does, done by the bytes of the name: a new file beside the target, with
    // the target's permissions (a new document's: 0666 less the umask), that takes the target's
    // place when it is complete.
    const QByteArray target = host::encodeNativeName(path_);
    QByteArray temporary = target + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS)
            return openInPlace();
        inPlace_ = std::make_unique<host::NativeFile>(path_);
        inPlace_->open(QIODevice::WriteOnly);  // the reason, as the system gives it for the target
        return false;
    }
    struct stat status {};
    mode_t permissions = 0;
    if (::stat(target.constData(), &status) == 0) {
        permissions = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions = 0666 & ~mask;
    }
    ::fchmod(descriptor, permissions);
    temporary_ = temporary;
    inPlace_ = std::make_unique<host::NativeFile>(path_);
    if (!inPlace_->open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

QFileDevice& DocumentFile::device()
{
    if (inPlace_)
        return *inPlace_;
    return *replacement_;
}

bool DocumentFile::commit()
{
    if (replacement_)
        return replacement_->commit();
    if (!inPlace_->flush())
        return false;
    if (!temporary_.isEmpty() && ::fsync(inPlace_->handle()) != 0)
        return false;
    inPlace_->close();
    if (inPlace_->error() != QFileDevice::NoError)
        return false;
    if (temporary_.isEmpty())
        return true;
    if (::rename(temporary_.constData(), host::encodeNativeName(path_).constData()) != 0)
        return false;
    temporary_.clear();
    return true;
}

QFileDevice::FileError DocumentFile::error() const
{
    if (inPlace_)
        return inPlace_->error();
    return replacement_ ? replacement_->error() : QFileDevice::OpenError;
}

QString DocumentFile::errorString() const
{
    if (inPlace_)
        return inPlace_->errorString();
    return replacement_ ? replacement_->errorString() : QString();
}

} // namespace tqd
