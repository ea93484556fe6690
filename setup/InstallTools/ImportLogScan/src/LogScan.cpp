#include "importlogscan/LogScan.h"

#include "importlogscan/Windows1252.h"

#include "host/NativeNames.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace importlogscan {

QString binaryPartMarker()
{
    return QStringLiteral("  .... Hiding BINARY part ");
}

QString shownLineText(QByteArrayView bytes, qint64 length)
{
    if (length <= shownLineLimit)
        return fromWindows1252(bytes.first(std::min<qsizetype>(bytes.size(), qsizetype(length))));
    return fromWindows1252(bytes.first(std::min(bytes.size(), shownLineLimit)))
           + QStringLiteral(" ... [line clipped: %1 characters in all]").arg(length);
}

QString longestShownLine(const LogScan& scan)
{
    return shownLineText(scan.longestLine, scan.longestLength);
}

bool openFileStamp(const QFile& file, qint64& size, qint64& modified)
{
    struct stat status {};
    if (file.handle() < 0 || ::fstat(file.handle(), &status) != 0)
        return false;
    size = status.st_size;
    modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

void LogRows::FreeBlock::operator()(qint64* block) const
{
    std::free(block);
}

void LogRows::append(qint64 value)
{
    if ((size_ & (blockSize - 1)) == 0) {
        constexpr std::size_t bytes = blockSize * sizeof(qint64);
        auto* block = static_cast<qint64*>(std::aligned_alloc(bytes, bytes));
        if (!block)
            throw std::bad_alloc();
        blocks_.emplace_back(block);
    }
    blocks_.back()[size_ & (blockSize - 1)] = value;
    ++size_;
}

namespace {

constexpr qsizetype readSize = qsizetype(1) << 20;

// Finds where each error text next occurs in a buffer and remembers it, so that the search runs
// over the buffer once per text, however many lines there are: a line is an error line when a
// text's next occurrence at or after the line's start ends before the line does. Error texts hold
// no line ends, so an occurrence never spans two lines.
class ErrorTextFinder {
public:
    explicit ErrorTextFinder(const QStringList& errorTexts)
    {
        for (const QString& text : errorTexts) {
            // A text the code page cannot write can never occur in a line read in it.
            if (std::optional<QByteArray> bytes = toWindows1252(text))
                texts_.push_back({*bytes, -1});
        }
    }

    void startBuffer(const char* data, qsizetype size)
    {
        data_ = data;
        size_ = size;
        for (Text& text : texts_)
            text.next = -1;
    }

    // The bytes an occurrence can reach back from the end of one part of a line into the next.
    qsizetype overlap() const
    {
        qsizetype longest = 1;
        for (const Text& text : texts_)
            longest = std::max(longest, text.bytes.size());
        return longest - 1;
    }

    bool occursIn(qsizetype begin, qsizetype end)
    {
        for (Text& text : texts_) {
            if (text.next < begin) {
                const void* hit = memmem(data_ + begin, size_t(size_ - begin), text.bytes.constData(),
                                         size_t(text.bytes.size()));
                text.next = hit ? static_cast<const char*>(hit) - data_ : size_;
            }
            if (text.next < size_ && text.next + text.bytes.size() <= end)
                return true;
        }
        return false;
    }

private:
    struct Text {
        QByteArray bytes;
        qsizetype next;  // offset of the next occurrence in the buffer; the buffer's size for none
    };
    std::vector<Text> texts_;
    const char* data_ = nullptr;
    qsizetype size_ = 0;
};

// Finds the next line end (CR or LF) in a buffer, remembering the next of each, so that the
// buffer is looked through once for each whatever the mix of line ends.
class LineEndFinder {
public:
    void startBuffer(const char* data, qsizetype size)
    {
        data_ = data;
        size_ = size;
        nextCr_ = nextLf_ = -1;
    }

    // The offset of the first CR or LF at or after `from`, or the buffer's size for none.
    qsizetype next(qsizetype from)
    {
        if (nextCr_ < from)
            nextCr_ = find('\r', from);
        if (nextLf_ < from)
            nextLf_ = find('\n', from);
        return std::min(nextCr_, nextLf_);
    }

private:
    qsizetype find(char c, qsizetype from) const
    {
        const void* hit = memchr(data_ + from, c, size_t(size_ - from));
        return hit ? static_cast<const char*>(hit) - data_ : size_;
    }

    const char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype nextCr_ = -1;
    qsizetype nextLf_ = -1;
};

class Scanner {
public:
    Scanner(LogScan& scan, const QStringList& errorTexts) : scan_(scan), errorTexts_(errorTexts) {}

    // Takes the complete lines of a buffer that starts at `fileOffset` and returns how many bytes
    // they fill. A line is complete when its end is in the buffer and, for a CR, the byte after it
    // is too (it may be the LF of a CR LF); at the end of the file every line is complete. Stops
    // early, and says so through full(), when the list cannot take another row. When a line was
    // begun by takePart(), the buffer starts with the rest of it.
    qsizetype take(const char* data, qsizetype size, qint64 fileOffset, bool atEnd)
    {
        errorTexts_.startBuffer(data, size);
        lineEnds_.startBuffer(data, size);
        qsizetype begin = 0;
        while (begin < size || (atEnd && pending_)) {
            const qsizetype end = lineEnds_.next(begin);
            qsizetype next;
            if (end == size) {
                if (!atEnd)
                    break;
                next = size;
            } else if (data[end] == '\r') {
                if (end + 1 < size)
                    next = data[end + 1] == '\n' ? end + 2 : end + 1;
                else if (atEnd)
                    next = end + 1;
                else
                    break;
            } else {
                next = end + 1;
            }
            if (!pending_ && scan_.rows.size() >= INT_MAX) {
                full_ = true;
                break;
            }
            takeLine(data, begin, end, fileOffset);
            begin = next;
        }
        return begin;
    }

    // Takes the beginning of a line that does not end in the buffer, which holds nothing else, and
    // returns how many bytes of it were taken: all but the few that an error text could still
    // reach into from the line's next part, so that the buffer never has to hold a whole line.
    qsizetype takePart(const char* data, qsizetype size, qint64 fileOffset)
    {
        const qsizetype taken = size - errorTexts_.overlap() - 1;
        if (taken <= 0)
            return 0;
        if (!pending_) {
            if (scan_.rows.size() >= INT_MAX) {
                full_ = true;
                return 0;
            }
            pending_ = true;
            line_ = Pending{fileOffset, data[0] == 'X', false, 0, QByteArray(data, std::min(size, shownLineLimit))};
            if (!line_.binary)
                startLine(fileOffset);
        }
        if (!line_.binary) {
            errorTexts_.startBuffer(data, size);
            line_.error = line_.error || errorTexts_.occursIn(0, size);
        }
        line_.length += taken;
        return taken;
    }

    bool full() const { return full_; }

private:
    // A line whose beginning takePart() took and whose end is still to come.
    struct Pending {
        qint64 offset = 0;      // where the line starts in the file
        bool binary = false;    // a binary-dump line: neither searched nor measured
        bool error = false;     // an error text occurs in the part taken so far
        qint64 length = 0;      // bytes taken so far
        QByteArray start;       // the beginning the list shows
    };

    void startLine(qint64 offset)
    {
        inBinaryPart_ = false;
        scan_.rows.appendLine(offset);
    }

    void takeLine(const char* data, qsizetype begin, qsizetype end, qint64 fileOffset)
    {
        if (pending_) {
            const Pending line = std::exchange(line_, Pending{});
            pending_ = false;
            if (line.binary)
                return takeBinaryLine(line.offset);
            const qint64 length = line.length + (end - begin);
            const bool error = line.error || errorTexts_.occursIn(begin, end);
            measure(line.start.constData(), line.start.size(), length);
            if (error)
                scan_.errorRows.push_back(int(scan_.rows.size()) - 1);
            return;
        }
        if (end > begin && data[begin] == 'X')
            return takeBinaryLine(fileOffset + begin);
        const int row = int(scan_.rows.size());
        startLine(fileOffset + begin);
        measure(data + begin, end - begin, end - begin);
        if (errorTexts_.occursIn(begin, end))
            scan_.errorRows.push_back(row);
    }

    void takeBinaryLine(qint64 offset)
    {
        if (!inBinaryPart_)
            scan_.rows.appendMarker(offset);
        inBinaryPart_ = true;
    }

    // Keeps a line longer than the longest so far: its length, and of its first `available` bytes
    // those the list shows.
    void measure(const char* start, qsizetype available, qint64 length)
    {
        if (length <= scan_.longestLength)
            return;
        scan_.longestLength = length;
        scan_.longestLine = QByteArray(start, std::min(available, shownLineLimit));
    }

    LogScan& scan_;
    ErrorTextFinder errorTexts_;
    LineEndFinder lineEnds_;
    bool pending_ = false;  // line_ holds a line begun by takePart()
    Pending line_;
    bool inBinaryPart_ = false;
    bool full_ = false;
};

} // namespace

LogScan scanLogFile(const QString& path, const QStringList& errorTexts)
{
    LogScan scan;
    scan.file = std::make_unique<host::NativeFile>(path);
    if (!scan.file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        scan.failure = scan.file->errorString();
        return scan;
    }

    Scanner scanner(scan, errorTexts);
    // The buffer holds the unfinished last line of one read and the bytes of the next, or the
    // last few bytes of a long line's part that was taken and the bytes of the next.
    QByteArray buffer(readSize, Qt::Uninitialized);
    qsizetype held = 0;
    qint64 bufferOffset = 0;
    for (;;) {
        if (buffer.size() - held < readSize)
            buffer.resize(held + readSize);
        const qint64 got = scan.file->read(buffer.data() + held, buffer.size() - held);
        if (got < 0) {
            scan.failure = scan.file->errorString();
            break;
        }
        const bool atEnd = got == 0;
        held += got;
        qsizetype taken = scanner.take(buffer.constData(), held, bufferOffset, atEnd);
        // A line longer than a read: take its beginning, so the buffer does not grow with it.
        if (taken == 0 && !atEnd && held >= readSize)
            taken = scanner.takePart(buffer.constData(), held, bufferOffset);
        bufferOffset += taken;
        scan.scannedBytes = bufferOffset;
        if (scanner.full()) {
            scan.failure = QStringLiteral("The log has more lines than the list can hold.");
            break;
        }
        if (atEnd)
            break;
        held -= taken;
        std::memmove(buffer.data(), buffer.constData() + taken, size_t(held));
    }
    scan.complete = scan.failure.isEmpty();
    openFileStamp(*scan.file, scan.fileSize, scan.fileModified);
    return scan;
}

} // namespace importlogscan
