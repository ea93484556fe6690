/*
 * Checks a cluster name against the naming rule and gives the message of the first rule it breaks,
 * or the empty text when the name passes; IsValidClusterName is the yes-or-no form of the same
 * check.
 */
#include "parammodel/ClusterName.h"

namespace parammodel {

namespace {

bool isNameCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('_');
}

} // namespace

QString ClusterNameError(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("The cluster name must not be empty.");
    // Characters are checked before length, so an overlong name with a lower-case letter reports
    // the character rule.
    for (const QChar c : name) {
        if (!isNameCharacter(c))
            return QStringLiteral("A cluster name may hold only upper-case letters, digits and underscores.");
    }
    if (name.size() > MaxClusterNameLength)
        return QStringLiteral("The maximum length is 28 characters");
    if (name.compare(QLatin1String(ReservedClusterName), Qt::CaseInsensitive) == 0)
        return QStringLiteral("The name GENERIC is reserved for the global parameters.");
    return {};
}

bool IsValidClusterName(const QString& name)
{
    return ClusterNameError(name).isEmpty();
}

} // namespace parammodel
