#include "host/WindowActivation.h"

#include <QEvent>
#include <QWidget>

namespace host {

namespace {

class ShownByProgram : public QObject {
public:
    ShownByProgram(QWidget* window, std::function<void()> activated)
        : QObject(window), activated_(std::move(activated))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's own show events (a window restored from the task bar) are spontaneous.
        if (watched == parent() && event->type() == QEvent::Show && !event->spontaneous())
            activated_();
        return false;
    }

private:
    std::function<void()> activated_;
};

} // namespace

void whenShownByProgram(QWidget* window, std::function<void()> activated)
{
    if (window && activated)
        new ShownByProgram(window, std::move(activated));
}

} // namespace host
