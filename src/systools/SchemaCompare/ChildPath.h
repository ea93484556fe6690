#pragma once

#include <QString>

// The path of an entry named `name` directly inside `folder`. Names come from servers, exports and
// what the user typed (a server's name names a folder of the comparison), so a name that would
// reach outside the folder (empty, ".", "..", or holding a "/" or a NUL) raises host::Error.
QString ChildPath(const QString& folder, const QString& name);
