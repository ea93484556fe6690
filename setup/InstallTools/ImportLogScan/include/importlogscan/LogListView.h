#pragma once

#include <QListView>

namespace importlogscan {

// A list of log lines, one line high each, scrolled a whole line at a time, whose top line can be
// read and set as a row number.
class LogListView : public QListView {
    Q_OBJECT
public:
    explicit LogListView(QWidget* parent = nullptr);

    int topLine() const;
    // Scrolls so that `row` is the top line, as far as the list goes.
    void setTopLine(int row);
};

} // namespace importlogscan
