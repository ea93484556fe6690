/*
 * Shows the wait cursor while an object lives: it is set on construction and restored on
 * destruction.
 */
#include "host/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace host {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace host
