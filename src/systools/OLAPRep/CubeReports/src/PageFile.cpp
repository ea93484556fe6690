#include "cubereports/PageFile.h"

#include "cubereports/FuncModule.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace cubereports {

namespace {

// The lines collected before they go to the file: large enough that writing costs little next to
// making the lines, small enough not to matter for memory.
constexpr qsizetype WriteSize = 256 * 1024;

PageFile::WriteFunction writeFunction = ::write;

} // namespace

PageFile::WriteFunction PageFile::setWriteFunction(WriteFunction write)
{
    return std::exchange(writeFunction, write ? write : ::write);
}

PageFile::PageFile(QString fileName) : fileName_(std::move(fileName)), file_(fileName_), nextWrite_(WriteSize) {}

PageFile::~PageFile()
{
    close();
}

bool PageFile::ensureOpen()
{
    return file_.isOpen() || file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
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
        const ssize_t n = writeFunction(file_.handle(), collected_.constData() + written,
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
    if (!ensureOpen())
        return;
    collect(line);
    if (collected_.size() >= nextWrite_)
        writeCollected();
}

bool PageFile::appendLines(const QStringList& lines)
{
    if (!ensureOpen())
        return false;
    for (const QString& line : lines)
        collect(line);
    return writeCollected();
}

bool PageFile::close()
{
    if (!file_.isOpen())
        return true;
    const bool written = writeCollected();
    file_.close();
    return written;
}

} // namespace cubereports
