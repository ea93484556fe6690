#include "cubereports/PageFile.h"

#include "cubereports/FuncModule.h"

#include <utility>

namespace cubereports {

namespace {

// The lines collected before they go to the file: large enough that writing costs little next to
// making the lines, small enough not to matter for memory.
constexpr qsizetype WriteSize = 256 * 1024;

} // namespace

PageFile::PageFile(QString fileName) : fileName_(std::move(fileName)), file_(fileName_) {}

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
    if (collected_.isEmpty())
        return true;
    // What cannot be written is lost, as a line that cannot be written always was: the page goes
    // on with the lines after it.
    const bool written = file_.write(collected_) == collected_.size();
    collected_.resize(0);  // keeps the room for the next piece
    return written;
}

void PageFile::appendLine(const QString& line)
{
    if (!ensureOpen())
        return;
    collect(line);
    if (collected_.size() >= WriteSize)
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
