#pragma once

#include "host/MessageBox.h"

namespace host {

// Message boxes as windows, modal over the active window. Texts are plain text, never rich text.
class WidgetMessageBoxes : public MessageBoxService {
public:
    int show(const QString& prompt, int style, const QString& title) override;
};

// Installs the window message boxes when the program has a display; an offscreen or minimal
// platform keeps the standard-error ones, so that unattended runs never wait on a window.
void installWindowMessageBoxes();

} // namespace host
