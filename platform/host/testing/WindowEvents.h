#pragma once

#include <functional>

class QWidget;

namespace host::testsupport {

// Lets posted and window-system events run until `done` holds, for a bounded number of rounds (no
// time limit, so that a slow machine never changes the outcome); answers done().
bool processEventsUntil(const std::function<bool()>& done);

// Shows the window and makes it the active one, as the window manager does when it is clicked;
// true when it became active.
bool showActive(QWidget& window);

} // namespace host::testsupport
