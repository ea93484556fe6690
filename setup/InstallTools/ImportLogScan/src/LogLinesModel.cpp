#include "importlogscan/LogLinesModel.h"

#include "importlogscan/Windows1252.h"

namespace importlogscan {

namespace {

// Characters of recently shown rows kept in memory: several screens full of long lines.
constexpr int recentCharacters = 4 * 1024 * 1024;

} // namespace

LogLinesModel::LogLinesModel(QObject* parent) : QAbstractListModel(parent), recent_(recentCharacters) {}

void LogLinesModel::setLog(LogScan&& scan, QSize rowSize)
{
    beginResetModel();
    rows_ = std::move(scan.rows);
    end_ = scan.scannedBytes;
    file_ = std::move(scan.file);
    fileSize_ = scan.fileSize;
    fileModified_ = scan.fileModified;
    changed_ = false;
    rowSize_ = rowSize;
    recent_.clear();
    endResetModel();
}

int LogLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant LogLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return lineText(index.row());
    case Qt::SizeHintRole: return rowSize_.isValid() ? QVariant(rowSize_) : QVariant();
    default: return {};
    }
}

QString LogLinesModel::lineText(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    if (rows_.isMarker(row))
        return binaryPartMarker();
    if (const QString* text = recent_.object(row))
        return *text;
    QString text = readLine(row);
    const qsizetype cost = text.size() + 1;
    const QString result = text;
    if (cost <= recent_.maxCost())
        recent_.insert(row, new QString(std::move(text)), cost);
    return result;
}

// The line runs from its offset to its first CR or LF, which lies before the next row's offset (or
// the end of what was scanned). Of a long line only what the list shows is read, and its line end.
QString LogLinesModel::readLine(int row) const
{
    const qint64 begin = rows_.offset(row);
    const qint64 bound = row + 1 < rowCount() ? rows_.offset(row + 1) : end_;
    if (!file_ || bound <= begin || !logUnchanged() || !file_->seek(begin))
        return {};
    const QByteArray bytes = file_->read(std::min<qint64>(bound - begin, shownLineLimit + 1));
    qsizetype length = 0;
    while (length < bytes.size() && bytes[length] != '\r' && bytes[length] != '\n')
        ++length;
    if (length <= shownLineLimit)
        return fromWindows1252(QByteArrayView(bytes).first(length));
    // The line's end lies just before the next row: at most a CR LF.
    const qint64 tail = std::min<qint64>(bound - begin, 2);
    if (!file_->seek(bound - tail))
        return {};
    const QByteArray end = file_->read(tail);
    qint64 lineEnd = 0;
    if (end.endsWith("\r\n"))
        lineEnd = 2;
    else if (end.endsWith('\r') || end.endsWith('\n'))
        lineEnd = 1;
    return shownLineText(bytes, bound - begin - lineEnd);
}

// Rows are read only from the log as it was scanned: a log rewritten since would show parts of
// other lines at the scanned offsets.
bool LogLinesModel::logUnchanged() const
{
    if (changed_)
        return false;
    qint64 size = -1;
    qint64 modified = -1;
    if (openFileStamp(*file_, size, modified) && size == fileSize_ && modified == fileModified_)
        return true;
    changed_ = true;
    emit logChanged();
    return false;
}

} // namespace importlogscan
