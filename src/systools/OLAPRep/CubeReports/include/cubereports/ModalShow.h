#pragma once

#include <QWidget>
#include <functional>

// How the reports show a window modally. Normally the window's own modal loop runs until the window
// ends its showing; a test installs a handler that acts on the window in place of a user, so that no
// test waits on a real modal loop.
namespace cubereports {

using ModalHandler = std::function<void(QWidget& form)>;

// Installs a handler (an empty one restores the real modal showing) and returns the previous one.
ModalHandler setModalHandler(ModalHandler handler);

// Shows `form` modally: calls the installed handler with it, or else `realShow`.
void showModal(QWidget& form, const std::function<void()>& realShow);

} // namespace cubereports
