/*
 * Builds the path of an entry inside a folder, raising host::Error 52 for any name that is empty,
 * ".", "..", or holds "/" or NUL.
 */
#include "ChildPath.h"

#include "host/Error.h"

#include <QChar>

QString ChildPath(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        throw host::Error(52, QStringLiteral("Bad file name: \"") + name + QStringLiteral("\" cannot name a file or folder"),
                          QStringLiteral("SchemaCompare"));
    return folder + QLatin1Char('/') + name;
}
