#pragma once

#include "importlogscan/LogScan.h"

#include <QAbstractListModel>
#include <QCache>
#include <QSize>

namespace importlogscan {

// The rows of a scanned log for a list view. A row's text is read from the log and decoded when the
// view asks for it, and kept for a while, so that filling the list costs nothing however long the
// log is. All rows share one size, which carries the width of the widest line so that the view's
// horizontal scrolling reaches it. A log that changes after its scan is no longer read: its rows
// show nothing but what was read before, and the model says once that the log changed.
class LogLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LogLinesModel(QObject* parent = nullptr);

    // Shows the rows of `scan` (taking them and its open file); `rowSize` is the size every row
    // reports, or an invalid size to leave it to the view.
    void setLog(LogScan&& scan, QSize rowSize);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The text of a row; empty for a row that does not exist or can no longer be read.
    QString lineText(int row) const;

signals:
    // The log was found changed since its scan, when a row was to be read from it.
    void logChanged() const;

private:
    QString readLine(int row) const;
    bool logUnchanged() const;

    LogRows rows_;
    qint64 end_ = 0;
    std::unique_ptr<QFile> file_;
    qint64 fileSize_ = -1;
    qint64 fileModified_ = -1;
    mutable bool changed_ = false;
    QSize rowSize_;
    mutable QCache<int, QString> recent_;
};

} // namespace importlogscan
