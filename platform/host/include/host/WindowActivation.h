#pragma once

#include <functional>

class QWidget;

namespace host {

// A window of the tool set is activated when the program hands it the work: when the program shows
// it (its first showing, and each time the window that hid it while it worked shows it again), and
// when one of its own dialogs has closed, where the window goes on after the dialog's return. Qt's
// activation is another thing: it also comes after every message box and whenever the user returns
// from another program, and a window at rest must do no work then nor lose what the user selected.
// So no window acts on Qt's activation events.
//
// Calls `activated` each time the program shows `window`; never when the window system shows it
// again after it was minimised, nor on any activation by the window system.
void whenShownByProgram(QWidget* window, std::function<void()> activated);

} // namespace host
