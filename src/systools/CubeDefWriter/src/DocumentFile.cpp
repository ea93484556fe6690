#include "cubedefwriter/DocumentFile.h"

#include "host/Environment.h"
#include "host/NativeNames.h"
#include "host/SystemError.h"
#include "host/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tqd {

namespace {

// Lines are gathered and written in pieces of this size: a document has hundreds of thousands.
constexpr qsizetype bufferSize = 64 * 1024;
// The piece in which a staged document is copied into its target.
constexpr qsizetype copySize = 1024 * 1024;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// True for a name that Qt's own file classes cannot carry: one whose bytes are not UTF-8.
bool onlyItsBytesName(const QString& path)
{
    return !host::isUtf8Name(path);
}

bool isRegularFile(const QString& path)
{
    struct stat status {};
    return ::stat(host::encodeNativeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool writeWhole(QFileDevice& file, const QByteArray& bytes, QString& error)
{
    // Qt's buffered writes lose the cause of a write that fails after part of it went to disk;
    // written here, the failing call's errno is at hand.
    if (!file.flush()) {
        error = file.errorString();
        return false;
    }
    if (host::writeAll(file.handle(), bytes.constData(), bytes.size()))
        return true;
    error = host::systemCallErrorText(errno);
    return false;
}

DocumentFile::DocumentFile(QString path) : path_(std::move(path)), failedFile_(path_) {}

DocumentFile::~DocumentFile()
{
    closeFd(targetFd_);
    closeFd(stagedFd_);
    if (!besideName_.isEmpty()) {
        closeFd(fd_);
        ::unlink(besideName_.constData());
    }
}

bool DocumentFile::isDevice(const QString& path)
{
    // A pipe, /dev/stdout or a terminal cannot be replaced by renaming a new file onto it.
    struct stat status {};
    return ::stat(host::encodeNativeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool DocumentFile::failed(int systemError, QFileDevice::FileError kind)
{
    error_ = systemError == ENOSPC ? QFileDevice::ResourceError : kind;
    errorString_ = host::systemCallErrorText(systemError);
    return false;
}

bool DocumentFile::failedWith(const QFileDevice& file)
{
    error_ = file.error();
    errorString_ = file.errorString();
    return false;
}

bool DocumentFile::open()
{
    // A save file without a name opens, and fails only when it is committed.
    if (path_.isEmpty())
        return failed(ENOENT, QFileDevice::OpenError);
    if (isDevice(path_)) {
        device_ = std::make_unique<host::NativeFile>(path_);
        if (!device_->open(QIODevice::WriteOnly))
            return failedWith(*device_);
        fd_ = device_->handle();
        return true;
    }
    if (onlyItsBytesName(path_))
        return openBesideByBytes();
    replacement_ = std::make_unique<QSaveFile>(path_);
    if (replacement_->open(QIODevice::WriteOnly)) {
        fd_ = replacement_->handle();
        return true;
    }
    failedWith(*replacement_);
    replacement_.reset();
    // A folder that takes no new file: an existing document the user may write is written in place.
    return isRegularFile(path_) && openInPlace();
}

bool DocumentFile::openBesideByBytes()
{
    // What the save file does, done by the bytes of the name: a new file beside the target, with
    // the target's permissions (a new document's: 0666 less the umask), that takes the target's
    // place when it is complete.
    const QByteArray target = host::encodeNativeName(path_);
    QByteArray beside = target + ".XXXXXX";
    const int descriptor = ::mkostemp(beside.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        // A folder that takes no new file: an existing document the user may write is written in place.
        if ((error == EACCES || error == EPERM || error == EROFS) && isRegularFile(path_))
            return openInPlace();
        return failed(error, QFileDevice::OpenError);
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
    besideName_ = beside;
    fd_ = descriptor;
    return true;
}

bool DocumentFile::openInPlace()
{
    // Opened without truncating: the target keeps its content until the new one is complete.
    targetFd_ = ::open(host::encodeNativeName(path_).constData(), O_WRONLY | O_CLOEXEC);
    if (targetFd_ < 0)
        return failed(errno, QFileDevice::OpenError);
    QByteArray staged = host::encodeNativeName(QDir(host::tempFolder()).filePath(QStringLiteral("tqdXXXXXX")));
    stagedFd_ = ::mkostemp(staged.data(), O_CLOEXEC);
    if (stagedFd_ < 0) {
        const int error = errno;
        closeFd(targetFd_);
        return failed(error, QFileDevice::OpenError);
    }
    // Nameless from the start, the staged document goes with the program whatever ends it. Its
    // name stays to tell a failure of its own (a full temporary folder) from one of the target.
    ::unlink(staged.constData());
    stagedName_ = host::decodeNativeName(staged);
    fd_ = stagedFd_;
    return true;
}

bool DocumentFile::flushBuffer()
{
    const bool written = host::writeAll(fd_, buffer_.constData(), buffer_.size());
    buffer_.truncate(0);
    if (written)
        return true;
    const int error = errno;
    if (fd_ == stagedFd_)
        failedFile_ = stagedName_;
    return failed(error);
}

bool DocumentFile::write(const QByteArray& bytes)
{
    if (fd_ < 0)
        return failed(EBADF);
    buffer_.append(bytes);
    return buffer_.size() < bufferSize || flushBuffer();
}

void DocumentFile::releaseUnusedRoom()
{
    // Cut at its own length, the target gives back the room reserved past its end and keeps every byte.
    struct stat target {};
    if (::fstat(targetFd_, &target) == 0) {
        [[maybe_unused]] const int released = ::ftruncate(targetFd_, target.st_size);
    }
}

bool DocumentFile::copyIntoTarget()
{
    struct stat target {};
    const off_t size = ::lseek(stagedFd_, 0, SEEK_END);
    if (size < 0 || ::fstat(targetFd_, &target) != 0)
        return failed(errno);
    // Room for the whole document first, past the target's end so that its size and content stay
    // as they are: a full disk stops the copy before it has begun.
    if (size > target.st_size
        && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, target.st_size, size - target.st_size) != 0) {
        const int error = errno;
        if (error != EOPNOTSUPP) {
            releaseUnusedRoom();
            return failed(error);
        }
        notice_ = QStringLiteral("No room can be reserved for the document in '%1' (%2): a disk that runs full while "
                                 "it is copied in leaves it part new, part old.")
                      .arg(path_, host::systemCallErrorText(error));
    }
    QByteArray piece(copySize, Qt::Uninitialized);
    for (off_t offset = 0; offset < size;) {
        const ssize_t read = ::pread(stagedFd_, piece.data(), static_cast<size_t>(piece.size()), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0) {
            const int error = read < 0 ? errno : EIO;
            releaseUnusedRoom();
            failedFile_ = stagedName_;
            return failed(error, QFileDevice::ReadError);
        }
        if (!host::writeAll(targetFd_, piece.constData(), read, offset)) {
            const int error = errno;
            releaseUnusedRoom();
            return failed(error);
        }
        offset += read;
    }
    if (::ftruncate(targetFd_, size) != 0 || ::fsync(targetFd_) != 0)
        return failed(errno);
    const int closing = ::close(targetFd_);
    targetFd_ = -1;
    closeFd(stagedFd_);
    return closing == 0 || failed(errno);
}

bool DocumentFile::commitBeside(int fd)
{
    // The new file takes the target's place only once it is on disk whole; on failure the
    // destructor removes it.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    if (::close(fd) != 0 || ::rename(besideName_.constData(), host::encodeNativeName(path_).constData()) != 0)
        return failed(errno);
    besideName_.clear();
    return true;
}

bool DocumentFile::commit()
{
    if (fd_ < 0)
        return failed(EBADF);
    const bool flushed = flushBuffer();
    const int fd = std::exchange(fd_, -1);
    if (!besideName_.isEmpty()) {
        if (flushed)
            return commitBeside(fd);
        ::close(fd);
        return false;
    }
    if (!flushed)
        return false;
    if (stagedFd_ >= 0)
        return copyIntoTarget();
    if (device_) {
        device_->close();
        return true;
    }
    // A disk that runs full while the file system writes the data out says so here.
    if (::fsync(fd) != 0)
        return failed(errno);
    return replacement_->commit() || failedWith(*replacement_);
}

} // namespace tqd
