#pragma once

#include "host/RepaintPacer.h"

#include <QListWidget>
#include <QTimer>

namespace host {

// The list of a run's progress lines. A line costs the same however many came before it: the list
// takes it as a new last row without measuring the other rows again (every row is one line of
// text, so all rows have the same height), and the work that grows with the list (placing the
// rows, scrolling to the end, repainting the window) waits for the next showing, which comes at
// most every RepaintPacer::intervalMs, even while the window's events are not served. The rows are
// as wide as the list; a longer line ends in an ellipsis and shows whole in its tool tip.
class ProgressList : public QListWidget {
    Q_OBJECT
public:
    explicit ProgressList(QWidget* parent = nullptr);

    // Adds the line as the new last entry and makes it the current entry; the list shows it, and
    // the window repaints, at the next showing.
    void appendLine(const QString& line);
    // Shows the last line now: scrolls to it and repaints the window.
    void showLatest();

private:
    RepaintPacer pacer_;
    QTimer pending_;
};

} // namespace host
