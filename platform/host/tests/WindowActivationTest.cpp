#include "host/WindowActivation.h"
#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include "WindowEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

using host::testsupport::processEventsUntil;
using host::testsupport::showActive;

namespace {

// A window that counts how often the program activated it.
struct CountingWindow {
    CountingWindow()
    {
        host::whenShownByProgram(&window, [this] { ++activations; });
    }
    QWidget window;
    int activations = 0;
};

TEST(WindowActivationTest, TheProgramShowingTheWindowActivatesIt)
{
    CountingWindow counting;
    ASSERT_TRUE(showActive(counting.window));
    EXPECT_EQ(counting.activations, 1);

    // Hidden while another window works, then shown again by it.
    counting.window.hide();
    counting.window.show();
    EXPECT_EQ(counting.activations, 2);
}

// What the window system sends when the user goes to another program and back, or restores the
// window from the task bar, and what a message box closing over it brings: none activates it.
TEST(WindowActivationTest, TheWindowSystemsActivationAndMessageBoxesDoNotActivateTheWindow)
{
    CountingWindow counting;
    ASSERT_TRUE(showActive(counting.window));
    ASSERT_EQ(counting.activations, 1);

    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&counting.window, &deactivate);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QApplication::sendEvent(qApp, &active);
    for (const QEvent::Type type : {QEvent::WindowActivate, QEvent::ActivationChange}) {
        QEvent event(type);
        QApplication::sendEvent(&counting.window, &event);
    }
    EXPECT_EQ(counting.activations, 1);

    host::testsupport::minimiseAndRestore(counting.window);
    EXPECT_EQ(counting.activations, 1);

    const auto previous = host::setMessageBoxService(std::make_shared<host::WidgetMessageBoxes>());
    host::testsupport::whenModalShows<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    host::msgBox(QStringLiteral("Done"));
    host::setMessageBoxService(previous);
    EXPECT_TRUE(showActive(counting.window));
    processEventsUntil([] { return false; });
    EXPECT_EQ(counting.activations, 1);
}

} // namespace
