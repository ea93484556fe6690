#pragma once

#include "host/MessageBox.h"

class QWidget;

namespace host {

// The width a window needs for its whole title in the window manager's title bar: the title in
// the bold face title bars use, and beside it the frame's icon and its three buttons (minimise,
// maximise, close), each about as wide as the bar is high, with the gaps between them.
int titleBarWidth(const QWidget& window, const QString& title);

// Message boxes as windows, modal over the active window. Texts are plain text, never rich text.
// A box is at least as wide as its title needs.
class WidgetMessageBoxes : public MessageBoxService {
public:
    int show(const QString& prompt, int style, const QString& title) override;
};

// Installs the window message boxes when the program has a display; an offscreen or minimal
// platform keeps the standard-error ones, so that unattended runs never wait on a window.
void installWindowMessageBoxes();

} // namespace host
