/*
 * Drives the Qt event loop for window tests: a bounded event pump, and showing or minimising a
 * window through it.
 */
#include "WindowEvents.h"

#include <QApplication>
#include <QWidget>

namespace host::testsupport {

bool processEventsUntil(const std::function<bool()>& done)
{
    for (int round = 0; round < 200 && !done(); ++round)
        QCoreApplication::processEvents();
    return done();
}

bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return processEventsUntil([&window] { return QApplication::activeWindow() == &window; });
}

void minimiseAndRestore(QWidget& window)
{
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    QCoreApplication::processEvents();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // With a condition that never holds, this always runs all 200 rounds, letting the restore's
    // events settle.
    processEventsUntil([] { return false; });
}

} // namespace host::testsupport
