#include "host/ProgressList.h"

#include "host/ElidedText.h"

#include <QSignalBlocker>

namespace host {

ProgressList::ProgressList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &ProgressList::showLatest);
}

void ProgressList::appendLine(const QString& line)
{
    addItem(line);
    // Rows of one size are as wide as the list: a line longer than that is shortened where it
    // ends, and shows whole in its tool tip (and in a wider window).
    QListWidgetItem* added = item(count() - 1);
    added->setToolTip(line);
    added->setData(ElidedTextRole, true);
    {
        // Told of a new current row, the view would place every row at once to find the new one
        // and scroll to it; the selection changes quietly and the view learns of it at the showing.
        const QSignalBlocker quiet(selectionModel());
        setCurrentRow(count() - 1);
    }
    if (pacer_.due())
        showLatest();
    else if (!pending_.isActive())
        pending_.start(pacer_.remainingMs());
}

void ProgressList::showLatest()
{
    pending_.stop();
    pacer_.shown();
    scrollToBottom();
    viewport()->update();
    window()->repaint();
}

} // namespace host
