#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// Helpers for tests of dialogs that open further dialogs modally.
namespace dialogs_test {

// Acts on the next modal dialog of type T, once it is shown: `action` gets the dialog and must close
// it. A dialog that never shows, or that is still open after the action, fails the test and is
// hidden, so that no test waits on a modal loop for ever.
template <class T>
void whenModal(std::function<void(T&)> action)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the modal dialog is still open after the test's action";
                dialog->hide();
            }
            return;
        }
        if (++*ticks > 1000) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog of the expected kind was shown";
        }
    });
    timer->start();
}

// Sends a key press with its text, as typing it does.
void typeText(QWidget* widget, const QString& text);

} // namespace dialogs_test
