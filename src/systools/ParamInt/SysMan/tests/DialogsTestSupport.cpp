/*
 * Types text into a widget by sending each character synchronously as a key press and then a key
 * release, with key code 0 and the character as the event text.
 */
#include "DialogsTestSupport.h"

#include <QKeyEvent>

namespace dialogs_test {

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace dialogs_test
