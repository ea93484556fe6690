#pragma once

#include <QString>

class QObject;
class QWidget;

namespace host::testsupport {

// An object as the checks name it: its class and objectName ("(unnamed)" where it has none).
QString nameOf(const QObject* object);

// A window by its objectName, or by its class where it has none.
QString windowNameOf(const QWidget* window);

} // namespace host::testsupport
