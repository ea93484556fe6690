#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The pass over an import log: which lines the list shows, where each one lies in the file, and
// which of them are error lines. The lines themselves stay in the file and are read when shown, so
// that a log of millions of lines is scanned at the speed of the disk.
namespace importlogscan {

// The line that stands in the list for a run of binary-dump lines.
QString binaryPartMarker();

// The most characters of one line the list shows. A longer line shows its beginning and says that
// it was clipped; it is still searched whole.
constexpr qsizetype shownLineLimit = qsizetype(1) << 16;

// What the list shows for a line that starts with `bytes` and is `length` bytes long: the line
// itself, or for a line longer than the list shows, its first characters and a note of its length.
QString shownLineText(QByteArrayView bytes, qint64 length);

// The rows of the list in order: each is a log line, known by the byte offset where it starts,
// or the marker of a binary run, known by the offset of the run's first line. Kept in blocks, so
// that growing to millions of rows never copies what is already there; a block fills one large
// memory page where the system offers those, which spares a page fault for every few hundred rows.
class LogRows {
public:
    void appendLine(qint64 offset) { append(offset); }
    void appendMarker(qint64 offset) { append(-offset - 1); }

    qsizetype size() const { return size_; }
    bool isMarker(qsizetype row) const { return at(row) < 0; }
    qint64 offset(qsizetype row) const
    {
        const qint64 value = at(row);
        return value < 0 ? -value - 1 : value;
    }

private:
    static constexpr int blockBits = 18;
    static constexpr qsizetype blockSize = qsizetype(1) << blockBits;  // 2 MiB of offsets

    struct FreeBlock {
        void operator()(qint64* block) const;
    };
    using Block = std::unique_ptr<qint64[], FreeBlock>;

    void append(qint64 value);
    qint64 at(qsizetype row) const { return blocks_[row >> blockBits][row & (blockSize - 1)]; }

    std::vector<Block> blocks_;
    qsizetype size_ = 0;
};

struct LogScan {
    LogRows rows;
    std::vector<int> errorRows;  // list positions of the error lines, in order
    QByteArray longestLine;      // the beginning the list shows of the first of the longest log lines
                                 // (binary lines left out), as bytes
    qint64 longestLength = 0;    // that line's whole length in bytes
    qint64 scannedBytes = 0;     // where the last line taken into the list ends, its line end included
    bool complete = false;       // the whole file was read
    QString failure;             // why it was not
    std::unique_ptr<QFile> file; // the log, still open, for reading the lines when they are shown
    qint64 fileSize = -1;        // the open log's size and modification time when the scan ended, to
    qint64 fileModified = -1;    // notice a log that is rewritten while it is shown (nanoseconds)
};

// The size and modification time (nanoseconds) of an open file; false when they cannot be read.
bool openFileStamp(const QFile& file, qint64& size, qint64& modified);

// Shows the list's text of the longest line: shownLineText of the scan's longest line.
QString longestShownLine(const LogScan& scan);

// Reads the log (Windows-1252; CR LF, LF or CR line ends) to its end, holding at most a few MiB of
// it at a time however long its lines are. A line that begins with a
// capital "X" belongs to a binary dump: each run of such lines becomes one marker row, and they are
// neither searched nor measured. Every other line is a row of its own, and an error line when one
// of `errorTexts` occurs in it (letter case counting). When the file cannot be opened or a read
// fails, the rows found so far are kept and `failure` says why.
LogScan scanLogFile(const QString& path, const QStringList& errorTexts);

} // namespace importlogscan
