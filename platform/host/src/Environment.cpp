#include "host/Environment.h"

namespace host {

QString tempFolder()
{
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("/tmp");
}

} // namespace host
