/*
 * Maps numeric system error codes to fixed message texts, and errno values to the C library's
 * text. The table is built once on first use, and a code it does not list gives an empty string.
 */
#include "host/SystemError.h"

#include <QHash>

#include <cstring>

namespace host {

QString systemErrorText(long code)
{
    // The texts of the system codes that the platform layer answers with.
    static const QHash<long, QString> texts = {
        {0, QStringLiteral("The operation completed successfully.")},
        {2, QStringLiteral("The system cannot find the file specified.")},
        {3, QStringLiteral("The system cannot find the path specified.")},
        {5, QStringLiteral("Access is denied.")},
        {6, QStringLiteral("The handle is invalid.")},
        {13, QStringLiteral("The data is invalid.")},
        {87, QStringLiteral("The parameter is incorrect.")},
        {234, QStringLiteral("More data is available.")},
        {259, QStringLiteral("No more data is available.")},
        {1009, QStringLiteral("The configuration registry database is corrupt.")},
        {1010, QStringLiteral("The configuration registry key is invalid.")},
        {1011, QStringLiteral("The configuration registry key could not be opened.")},
        {1012, QStringLiteral("The configuration registry key could not be read.")},
    };
    return texts.value(code);
}

QString systemCallErrorText(int error)
{
    // strerror's text can be overwritten by a later call, so it is copied into a QString at once,
    // decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace host
