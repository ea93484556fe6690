#include "host/Environment.h"

#include "host/NativeNames.h"

namespace host {

QString environmentName(const char* variable)
{
    return decodeNativeName(qgetenv(variable));
}

QString tempFolder(std::initializer_list<const char*> variables)
{
    for (const char* name : variables) {
        const QString value = environmentName(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("/tmp");
}

} // namespace host
