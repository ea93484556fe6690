#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace host::testsupport {

// Lets posted and window-system events run until `done` holds, for a bounded number of rounds (no
// time limit, so that a slow machine never changes the outcome); answers done().
bool processEventsUntil(const std::function<bool()>& done);

// Shows the window and makes it the active one, as the window manager does when it is clicked;
// true when it became active.
bool showActive(QWidget& window);

// Minimises the window and restores it, as the user does through the task bar, and lets the
// window system's events of both run.
void minimiseAndRestore(QWidget& window);

// Acts on the next modal dialog of type T once it shows; the action must close it. A dialog that
// never shows, or stays open, fails the test and is hidden, so that no test waits for ever.
template <class T>
void whenModalShows(std::function<void(T&)> action)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            action(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open after the test's action";
                dialog->hide();
            }
        } else if (++*ticks > 2000) {
            timer->deleteLater();
            timer->stop();
            ADD_FAILURE() << "the expected dialog never showed";
        }
    });
    timer->start();
}

} // namespace host::testsupport
