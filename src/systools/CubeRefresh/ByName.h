#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace cuberefresh {

// Calls a member of an object by its name, the way a late-bound caller does: the name matches a
// public slot or invokable method of the object without regard to case, with as many parameters
// as there are arguments (at most three). The member's result comes back as a value; an absent
// object or member, or arguments that do not fit its parameters, give an empty value.
QVariant callByName(QObject* object, const QString& member, const QVariantList& arguments = {});

} // namespace cuberefresh
