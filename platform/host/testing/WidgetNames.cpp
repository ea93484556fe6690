/*
 * Builds the names the checks print for objects and windows, falling back to the class name where
 * the objectName is empty.
 */
#include "WidgetNames.h"

#include <QWidget>

namespace host::testsupport {

QString nameOf(const QObject* object)
{
    const QString name = object->objectName().isEmpty() ? QStringLiteral("(unnamed)") : object->objectName();
    return QString::fromLatin1(object->metaObject()->className()) + u' ' + name;
}

QString windowNameOf(const QWidget* window)
{
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

} // namespace host::testsupport
