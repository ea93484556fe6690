#pragma once

#include "host/RepaintPacer.h"

#include <QAbstractItemView>
#include <QTimer>

namespace host {

class ProgressLines;

// The list of a run's progress lines. A line costs the same however many came before it, and so
// does a showing: the lines are kept in one plain container behind a model of their own, every
// row is one line of text of one height, so the view finds the rows it shows by arithmetic and
// never places the other rows. The list never passes through a state without its rows: painted at
// any time, it shows the lines as of the last showing or later. It is as wide as the widest line it
// has shown, and each line is whole in its tool tip. The scrolling to the end and the repainting of
// the window wait for the next showing, which comes at most every RepaintPacer::intervalMs, even
// while the window's events are not served.
class ProgressList : public QAbstractItemView {
    Q_OBJECT
public:
    explicit ProgressList(QWidget* parent = nullptr);
    ~ProgressList() override;

    // Adds the line as the new last entry and makes it the current (selected) entry; the list
    // shows it, and the window repaints, at the next showing.
    void appendLine(const QString& line);
    // Shows the last line now: scrolls to it and repaints the window.
    void showLatest();

    int count() const;
    // The text of the entry in the given row (0 = first line).
    QString line(int row) const;
    int currentRow() const;
    // The rows that a painting of the list shows now, first to last (empty when none).
    std::pair<int, int> visibleRows() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rowHeight() const;
    int rowsInView() const;
    int topRow() const;
    // Takes the width of the lines in view into the list's width; tells whether it grew.
    bool measureRowsInView();
    void updateWidth();

    ProgressLines* lines_;
    RepaintPacer pacer_;
    QTimer pending_;
    // The height of a row, measured once (0: not yet measured).
    mutable int rowHeight_ = 0;
    // The width that the widest row shown so far needs, its margins included.
    int widest_ = 0;
};

} // namespace host
