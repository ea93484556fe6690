/*
 * Finds a public method or slot of a QObject by its name, compared without regard to case, and by
 * its parameter count, using Qt's meta-object data. It then invokes that member directly, after
 * converting each argument to the type of its parameter.
 */
#include "ByName.h"

#include <QMetaMethod>
#include <QMetaObject>

#include <array>

namespace cuberefresh {

namespace {

constexpr int maxArguments = 3;

QMetaMethod findMember(const QMetaObject* meta, const QString& member, int argumentCount)
{
    // Walks from the highest method index down. A derived class's methods follow its bases', so
    // its member wins over a base member with the same name and count.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public)
            continue;
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        if (method.parameterCount() != argumentCount)
            continue;
        if (QString::fromLatin1(method.name()).compare(member, Qt::CaseInsensitive) == 0)
            return method;
    }
    return {};
}

} // namespace

QVariant callByName(QObject* object, const QString& member, const QVariantList& arguments)
{
    if (!object || arguments.size() > maxArguments)
        return {};
    const QMetaMethod method = findMember(object->metaObject(), member, int(arguments.size()));
    if (!method.isValid())
        return {};

    // values keeps the converted arguments alive through the invoke call, since passed only points
    // into them; the unused slots stay empty arguments.
    std::array<QVariant, maxArguments> values;
    std::array<QGenericArgument, maxArguments> passed;
    for (int i = 0; i < int(arguments.size()); ++i) {
        values[i] = arguments[i];
        const QMetaType type = method.parameterMetaType(i);
        if (values[i].metaType() != type && !values[i].convert(type))
            return {};
        passed[i] = QGenericArgument(type.name(), values[i].constData());
    }

    QVariant result;
    QGenericReturnArgument returned;
    // For a non-void member, result is made with the return type and invoke writes into its
    // storage. A void member returns an empty value, as any failure does.
    if (method.returnMetaType().isValid() && method.returnMetaType().id() != QMetaType::Void) {
        result = QVariant(method.returnMetaType());
        returned = QGenericReturnArgument(method.typeName(), result.data());
    }
    if (!method.invoke(object, Qt::DirectConnection, returned, passed[0], passed[1], passed[2]))
        return {};
    return result;
}

} // namespace cuberefresh
