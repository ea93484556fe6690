#include "cubereports/PageFile.h"

#include "cubereports/FuncModule.h"
#include "host/NativeNames.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace cubereports {

namespace {

// The lines collected before they go to the file: large enough that writing costs little next to
// making the lines, small enough not to matter for memory.
constexpr qsizetype WriteSize = 256 * 1024;

int systemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

PageFile::OpenFunction openFunction = systemOpen;
PageFile::WriteFunction writeFunction = ::write;
PageFile::CloseFunction closeFunction = ::close;

} // namespace

PageFile::OpenFunction PageFile::setOpenFunction(OpenFunction open)
{
    return std::exchange(openFunction, open ? open : systemOpen);
}

PageFile::WriteFunction PageFile::setWriteFunction(WriteFunction write)
{
    return std::exchange(writeFunction, write ? write : ::write);
}

PageFile::CloseFunction PageFile::setCloseFunction(CloseFunction close)
{
    return std::exchange(closeFunction, close ? close : ::close);
}

PageFile::PageFile(QString fileName) : fileName_(std::move(fileName)), nextWrite_(WriteSize) {}

PageFile::~PageFile()
{
    close();
}

bool PageFile::open()
{
    if (fd_ >= 0 || openFailed_)
        return fd_ >= 0;
    // Made when absent, with the permissions 0666 less the umask, as any file the tool set makes.
    const QByteArray path = host::encodeNativeName(fileName_);
    do
        fd_ = openFunction(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    openFailed_ = fd_ < 0;
    return !openFailed_;
}

void PageFile::collect(const QString& line)
{
    appendAsciiLine(collected_, line);
    collected_ += "\r\n";
}

bool PageFile::writeCollected()
{
    qsizetype written = 0;
    while (written < collected_.size()) {
        const ssize_t n = writeFunction(fd_, collected_.constData() + written,
                                        size_t(collected_.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // What the system did not take (a disk full for a moment) is kept, in its place before the
    // lines still to come, and tried again with the next piece or when the page is closed.
    if (written == collected_.size())
        collected_.resize(0); // keeps the room for the next piece
    else
        collected_.remove(0, written);
    nextWrite_ = collected_.size() + WriteSize;
    return collected_.isEmpty();
}

void PageFile::appendLine(const QString& line)
{
    if (!open())
        return;
    collect(line);
    if (collected_.size() >= nextWrite_)
        writeCollected();
}

bool PageFile::appendLines(const QStringList& lines)
{
    if (!open())
        return false;
    for (const QString& line : lines)
        collect(line);
    return writeCollected();
}

bool PageFile::close()
{
    if (fd_ < 0)
        return !openFailed_;
    const bool written = writeCollected();
    // Some file systems report only at the close that they could not keep what was written; the
    // descriptor is gone either way, also when a signal interrupted the close.
    const bool kept = closeFunction(std::exchange(fd_, -1)) == 0 || errno == EINTR;
    return written && kept;
}

} // namespace cubereports
