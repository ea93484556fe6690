#pragma once

#include <QEvent>
#include <QObject>

namespace host::testsupport {

// Counts the paintings of the widgets it is installed on as an event filter.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace host::testsupport
