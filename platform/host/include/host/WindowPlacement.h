#pragma once

class QWidget;

namespace host {

// Centres the window on its screen (the part of it that panels leave free) each time it is shown,
// with the size it shows with: its frame, title bar included, is what is centred. Before the window
// manager has framed a window, its frame is taken to be as thick as that of the window that opens it;
// when the frame turns out otherwise, the window is centred again once it is active.
void centreOnScreenWhenShown(QWidget* window);

} // namespace host
