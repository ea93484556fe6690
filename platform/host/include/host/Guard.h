#pragma once

#include <functional>

namespace host {

// Runs a window event's handler so that no exception reaches the event loop: a failure is shown in
// a message box with its description, and the program goes on.
void guarded(const std::function<void()>& handler);

} // namespace host
