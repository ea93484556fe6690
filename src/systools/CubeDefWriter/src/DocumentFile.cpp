#include "cubedefwriter/DocumentFile.h"

#include "host/Environment.h"
#include "host/FileReplacement.h"
#include "host/NativeNames.h"
#include "host/SystemError.h"
#include "host/WriteAll.h"

#include <QDir>
#include <QFile>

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

// A new document's permissions: 0666 less the umask, as for any file a program makes.
mode_t newDocumentMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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
    // The document's replacement is made beside it, whatever the bytes of its name.
    replacement_ = std::make_unique<host::FileReplacement>();
    const int error = replacement_->open(host::encodeNativeName(path_).toStdString(), {newDocumentMode(), true});
    if (error == 0) {
        fd_ = replacement_->fd();
        return true;
    }
    replacement_.reset();
    // A folder that takes no new file, or a document that no new file may replace without taking it
    // from its owner (another user's, or in a sticky folder): an existing document the user may
    // write is written in place, and stays its owner's.
    if ((error == EACCES || error == EPERM || error == EROFS) && isRegularFile(path_))
        return openInPlace();
    return failed(error, QFileDevice::OpenError);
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
        for (ssize_t done = 0; done < read;) {
            const ssize_t written =
                ::pwrite(targetFd_, piece.constData() + done, static_cast<size_t>(read - done), offset + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                const int error = written < 0 ? errno : EIO;
                releaseUnusedRoom();
                return failedCopy(error, offset + done > 0);
            }
            done += written;
        }
        offset += read;
    }
    if (::ftruncate(targetFd_, size) != 0 || ::fsync(targetFd_) != 0)
        return failedCopy(errno, true);
    const int closing = ::close(targetFd_);
    targetFd_ = -1;
    closeFd(stagedFd_);
    return closing == 0 || failedCopy(errno, true);
}

bool DocumentFile::failedCopy(int systemError, bool begun)
{
    failed(systemError);
    // Once the copy has begun nothing brings the old document back: the user must know.
    if (begun)
        errorString_ += QStringLiteral(". The document is damaged: the new one was not copied over the old one whole.");
    return false;
}

bool DocumentFile::commit()
{
    if (fd_ < 0)
        return failed(EBADF);
    const bool flushed = flushBuffer();
    fd_ = -1;
    if (!flushed)
        return false;
    if (stagedFd_ >= 0)
        return copyIntoTarget();
    if (device_) {
        device_->close();
        return true;
    }
    // The new file takes the target's place only once it is on disk whole; on failure it goes.
    // A disk that runs full while the file system writes the data out says so here.
    if (const int error = replacement_->flush(); error != 0)
        return failed(error);
    if (const int error = replacement_->putInPlace(); error != 0)
        return failed(error);
    return true;
}

} // namespace tqd
