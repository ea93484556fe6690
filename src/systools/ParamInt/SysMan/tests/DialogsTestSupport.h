#pragma once

#include "WindowEvents.h"

#include <QDialog>
#include <QWidget>
#include <functional>

// Helpers for tests of dialogs that open further dialogs modally.
namespace dialogs_test {

// Acts on the next modal dialog of type T, once it is shown: `action` gets the dialog and must close
// it (see host::testsupport::whenModalShows).
using host::testsupport::whenModalShows;
template <class T>
void whenModal(std::function<void(T&)> action)
{
    whenModalShows<T>(std::move(action));
}

// Sends a key press with its text, as typing it does.
void typeText(QWidget* widget, const QString& text);

} // namespace dialogs_test
