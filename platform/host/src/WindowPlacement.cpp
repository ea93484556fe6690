#include "host/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace host {

namespace {

// How thick the window manager's frame is on each side; nothing before the window is framed.
QMargins frameOf(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool isFramed(const QWidget& window)
{
    return !frameOf(window).isNull();
}

void centreFrame(QWidget& window, const QMargins& frame)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window.size().grownBy(frame);
    const QPoint frameTopLeft(area.x() + (area.width() - outer.width()) / 2,
                              area.y() + (area.height() - outer.height()) / 2);
    const QPoint clientTopLeft = frameTopLeft + QPoint(frame.left(), frame.top());
    // move() places the frame where the frame is known, and the window itself where it is not yet.
    window.move(clientTopLeft - (window.geometry().topLeft() - window.pos()));
}

class CentreOnScreen : public QObject {
public:
    inline static const QString name = QStringLiteral("qvyxCentreOnScreen");

    explicit CentreOnScreen(QWidget* window) : QObject(window)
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
            QMargins frame = frameOf(*window);
            if (frame.isNull()) {
                const QWidget* opener = QApplication::activeWindow();
                if (!opener && window->parentWidget())
                    opener = window->parentWidget()->window();
                if (opener && opener != window)
                    frame = frameOf(*opener);
            }
            centreFrame(*window, frame);
            checkFrame_ = true;
        } else if (event->type() == QEvent::WindowActivate && checkFrame_ && isFramed(*window)) {
            checkFrame_ = false;
            centreFrame(*window, frameOf(*window));
        }
        return false;
    }

private:
    bool checkFrame_ = false;
};

} // namespace

void centreOnScreenWhenShown(QWidget* window)
{
    if (window && !window->findChild<QObject*>(CentreOnScreen::name, Qt::FindDirectChildrenOnly))
        new CentreOnScreen(window);
}

} // namespace host
