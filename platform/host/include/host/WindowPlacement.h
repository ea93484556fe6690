#pragma once

#include <QRect>

#include <functional>

class QWidget;

namespace host {

// Centres the window's frame, title bar included, over `area` (screen coordinates), with the size
// the window has now; never above or left of its screen's free part. Before the window manager has
// framed the window, its frame is taken to be as thick as that of the window that opens it. An
// empty area leaves the window where it is.
void centreOver(QWidget* window, const QRect& area);

// Centres the window over what `area` answers each time the window is shown, with the size it
// shows with; when its frame turns out otherwise than taken, it is centred again once it is active.
// A window centred so already keeps its first area.
void centreWhenShown(QWidget* window, std::function<QRect()> area);

// Centres the window on its screen, the part of it that panels leave free, each time it is shown.
void centreOnScreenWhenShown(QWidget* window);

} // namespace host
