/*
 * Runs a handler and shows whatever it throws as a critical message box, so that nothing it throws
 * escapes.
 */
#include "host/Guard.h"

#include "host/Error.h"
#include "host/MessageBox.h"

#include <exception>

namespace host {

void guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Error& error) {
        msgBox(error.description(), mb::Critical);
    } catch (const std::exception& error) {
        msgBox(QString::fromLocal8Bit(error.what()), mb::Critical);
    } catch (...) {
        // An exception of any other type carries no text to show.
        msgBox(QStringLiteral("An unexpected error occurred."), mb::Critical);
    }
}

} // namespace host
