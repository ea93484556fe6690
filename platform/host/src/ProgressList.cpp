#include "host/ProgressList.h"

#include "host/ElidedText.h"

#include <QAbstractListModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace host {

// The lines of a progress list, one row each, in the order they came.
class ProgressLines : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // A line wider than the list is also whole in its tool tip.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return lines[size_t(index.row())];
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    void append(const QString& line)
    {
        const int row = int(lines.size());
        beginInsertRows({}, row, row);
        lines.push_back(line);
        endInsertRows();
    }

    std::vector<QString> lines;
};

ProgressList::ProgressList(QWidget* parent) : QAbstractItemView(parent), lines_(new ProgressLines(this))
{
    setModel(lines_);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setProperty(scrollsSidewaysProperty, true);
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &ProgressList::showLatest);
}

ProgressList::~ProgressList() = default;

void ProgressList::appendLine(const QString& line)
{
    lines_->append(line);
    {
        // Told of a new current row, the view would scroll to it at once; the selection changes
        // quietly and the view learns of it at the showing.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(lines_->index(count() - 1), QItemSelectionModel::ClearAndSelect);
    }
    if (pacer_.due())
        showLatest();
    else if (!pending_.isActive())
        pending_.start(pacer_.remainingMs());
}

void ProgressList::showLatest()
{
    pending_.stop();
    // Placing the rows measures those in view, and so does the scroll to the end when it moves them.
    updateGeometries();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    window()->repaint();
    // The interval counts from the end of the showing: however long a repaint of the window takes,
    // the lines get at least the interval between two showings.
    pacer_.shown();
}

int ProgressList::count() const
{
    return int(lines_->lines.size());
}

QString ProgressList::line(int row) const
{
    return row >= 0 && row < count() ? lines_->lines[size_t(row)] : QString();
}

int ProgressList::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::pair<int, int> ProgressList::visibleRows() const
{
    const int first = topRow();
    const int shown = (viewport()->height() + rowHeight() - 1) / rowHeight();
    return {first, std::min(count(), first + shown) - 1};
}

int ProgressList::rowHeight() const
{
    if (rowHeight_ == 0) {
        // Every row is one line of text: one row measured gives the height of all.
        if (count() == 0)
            return fontMetrics().height();
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        rowHeight_ = std::max(1, itemDelegate()->sizeHint(option, lines_->index(0)).height());
    }
    return rowHeight_;
}

int ProgressList::rowsInView() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

int ProgressList::topRow() const
{
    return std::clamp(verticalScrollBar()->value(), 0, std::max(0, count() - 1));
}

bool ProgressList::measureRowsInView()
{
    // Measuring every line would cost more than taking it; the list is as wide as the widest line
    // it has shown, which is every line that the user can scroll to sideways.
    // The delegate's own measure holds the margins it paints the text within.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int before = widest_;
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row)
        widest_ = std::max(widest_, itemDelegate()->sizeHint(option, lines_->index(row)).width());
    return widest_ != before;
}

void ProgressList::updateWidth()
{
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, widest_ - width));
}

QRect ProgressList::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != lines_)
        return {};
    const int height = rowHeight();
    return QRect(-horizontalOffset(), (index.row() - topRow()) * height, std::max(viewport()->width(), widest_),
                 height);
}

void ProgressList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != lines_)
        return;
    updateGeometries();
    const int row = index.row();
    const int inView = rowsInView();
    int top = topRow();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - inView + 1;
        break;
    case PositionAtCenter:
        top = row - inView / 2;
        break;
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + inView)
            top = row - inView + 1;
        break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex ProgressList::indexAt(const QPoint& point) const
{
    if (point.y() < 0)
        return {};
    const int row = topRow() + point.y() / rowHeight();
    return row < count() ? lines_->index(row) : QModelIndex();
}

QModelIndex ProgressList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    if (count() == 0)
        return {};
    int row = currentRow();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsInView();
        break;
    case MovePageDown:
        row += rowsInView();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count() - 1;
        break;
    default:
        break;
    }
    return lines_->index(std::clamp(row, 0, count() - 1));
}

int ProgressList::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ProgressList::verticalOffset() const
{
    return topRow() * rowHeight();
}

bool ProgressList::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void ProgressList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int first = std::max(0, topRow() + area.top() / rowHeight());
    const int last = std::min(count() - 1, topRow() + area.bottom() / rowHeight());
    QItemSelection selection;
    if (first <= last)
        selection.select(lines_->index(first), lines_->index(last));
    selectionModel()->select(selection, command);
}

QRegion ProgressList::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const auto [firstShown, lastShown] = visibleRows();
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), firstShown);
        const int last = std::min(range.bottom(), lastShown);
        if (first <= last)
            region += visualRect(lines_->index(first)).united(visualRect(lines_->index(last)));
    }
    return region;
}

void ProgressList::updateGeometries()
{
    const int inView = rowsInView();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(inView);
    verticalScrollBar()->setRange(0, std::max(0, count() - inView));
    measureRowsInView();
    updateWidth();
    QAbstractItemView::updateGeometries();
}

void ProgressList::scrollContentsBy(int, int)
{
    // The scroll bar counts rows; the rows in view are painted afresh.
    if (measureRowsInView())
        updateWidth();
    viewport()->update();
}

void ProgressList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State base = option.state;
    const bool active = isActiveWindow();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QModelIndex current = currentIndex();
    const auto [first, last] = visibleRows();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = lines_->index(row);
        option.rect = visualRect(index);
        if (!event->region().intersects(option.rect))
            continue;
        option.state = base;
        option.state.setFlag(QStyle::State_Active, active);
        option.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
        option.state.setFlag(QStyle::State_HasFocus, focused && index == current);
        itemDelegate()->paint(&painter, option, index);
    }
}

void ProgressList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight_ = 0;
        widest_ = 0;
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace host
