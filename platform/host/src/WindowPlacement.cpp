/*
 * Centres top-level windows over an area, allowing for the window manager's frame. centreOver
 * works out where the framed window's top-left corner must go, keeps it inside the screen's free
 * area and moves the window there. centreWhenShown attaches one event-filter child that centres
 * the window on each show made by the program, and once more on its first activation when the
 * frame was not yet known at show time.
 */
#include "host/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace host {

namespace {

// How thick the window manager's frame is on each side; nothing before the window is framed.
QMargins frameOf(const QWidget& window)
{
    // Before the window is framed, both rectangles are the same and every margin is zero.
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window's own frame once it has one, else that of the window opening it.
QMargins expectedFrameOf(const QWidget& window)
{
    const QMargins own = frameOf(window);
    if (!own.isNull())
        return own;
    const QWidget* opener = QApplication::activeWindow();
    if (!opener && window.parentWidget())
        opener = window.parentWidget()->window();
    return opener && opener != &window ? frameOf(*opener) : QMargins();
}

const QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

class CentreWhenShown : public QObject {
public:
    inline static const QString name = QStringLiteral("qvyxCentreWhenShown");

    CentreWhenShown(QWidget* window, std::function<QRect()> area) : QObject(window), area_(std::move(area))
    {
        setObjectName(name);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            centreOver(window, area_());
            // Shown without a frame, the window is centred again once, at the first activation
            // after the frame appears, now with its real size.
            checkFrame_ = frameOf(*window).isNull();
        } else if (event->type() == QEvent::WindowActivate && checkFrame_ && !frameOf(*window).isNull()) {
            checkFrame_ = false;
            centreOver(window, area_());
        }
        return false;
    }

private:
    std::function<QRect()> area_;
    bool checkFrame_ = false;
};

} // namespace

void centreOver(QWidget* window, const QRect& area)
{
    if (!window || area.isEmpty())
        return;
    const QMargins frame = expectedFrameOf(*window);
    const QSize outer = window->size().grownBy(frame);
    // Example: over area 0,0 1000x800 an outer size of 400x300 puts the frame's corner at 300,250.
    QPoint frameTopLeft(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    if (const QScreen* screen = screenOf(*window)) {
        const QRect free = screen->availableGeometry();
        // Only the left and top are clamped, so a window larger than the free area keeps its
        // top-left edge on screen.
        frameTopLeft = {std::max(frameTopLeft.x(), free.left()), std::max(frameTopLeft.y(), free.top())};
    }
    const QPoint clientTopLeft = frameTopLeft + QPoint(frame.left(), frame.top());
    // move() places the frame where the frame is known, and the window itself where it is not yet.
    window->move(clientTopLeft - (window->geometry().topLeft() - window->pos()));
}

void centreWhenShown(QWidget* window, std::function<QRect()> area)
{
    // The object name marks the filter, so a later call adds no second one and the first area
    // function stays.
    if (window && !window->findChild<QObject*>(CentreWhenShown::name, Qt::FindDirectChildrenOnly))
        new CentreWhenShown(window, std::move(area));
}

void centreOnScreenWhenShown(QWidget* window)
{
    centreWhenShown(window, [window] {
        const QScreen* screen = screenOf(*window);
        // With no screen the area is empty, and centreOver then leaves the window where it is.
        return screen ? screen->availableGeometry() : QRect();
    });
}

} // namespace host
