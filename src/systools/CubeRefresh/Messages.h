#pragma once

#include "host/MessageBox.h"

#include <QString>

namespace cuberefresh {

// Every message of the program carries its name as title and only an OK button.
inline const QString programName = QStringLiteral("CubeRefresh");

inline void showMessage(const QString& message)
{
    host::msgBox(message, host::mb::OkOnly, programName);
}

} // namespace cuberefresh
