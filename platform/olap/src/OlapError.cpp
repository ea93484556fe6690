/*
 * Builds the library's errors: OlapError passes its numeric code, text and source on to
 * host::Error, and each raise function throws one with a fixed message for a wrong kind, a missing
 * name or a position outside a list.
 */
#include "olap/OlapError.h"

#include "olap/OlapObject.h"
#include "olap/OlapObjectList.h"

namespace olap {

OlapError::OlapError(ErrorCode code, QString description, QString source)
    : host::Error(static_cast<std::uint32_t>(code), std::move(description), std::move(source))
{
}

void raiseWrongKind(const OlapObject* object, const char* view)
{
    const QString target = QString::fromLatin1(view);
    // A null object gets its own message, since kindText and Name cannot be asked of it.
    if (!object)
        throw OlapError(ErrorCode::WrongKind,
                        QStringLiteral("There is no object to view as %1.").arg(target), target);
    throw OlapError(ErrorCode::WrongKind,
                    QStringLiteral("The %1 '%2' cannot be viewed as %3.")
                        .arg(object->kindText(), object->Name(), target),
                    target);
}

void raiseItemNotFound(const QString& what, const QString& name)
{
    throw OlapError(ErrorCode::ItemNotFound,
                    QStringLiteral("'%1' is not among %2.").arg(name, what),
                    QStringLiteral("OlapObjectList.Item"));
}

void raiseItemOutOfRange(const QString& what, int position, int count)
{
    // Position 5 in a list of 3 named "the roles of the cube 'Sales'" reads "There is no item 5:
    // the roles of the cube 'Sales' number 3."
    throw OlapError(ErrorCode::ItemOutOfRange,
                    QStringLiteral("There is no item %1: %2 number %3.").arg(position).arg(what).arg(count),
                    QStringLiteral("OlapObjectList.Item"));
}

} // namespace olap
