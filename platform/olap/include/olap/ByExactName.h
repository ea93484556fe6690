#pragma once

#include "olap/OlapObject.h"

#include <QHash>
#include <QString>
#include <memory>

namespace olap {

// Objects found by their exact names, letter case included, where a list's own Item(name) finds
// them without regard to case. A program that asks of many names whether they are among some
// objects (the cubes of a database, those already chosen) makes one of these from the objects once:
// each question then costs the same however many objects there are, where walking the objects for
// every name would cost the square of their number. The first object of a name is kept.
template <class T>
class ByExactName {
public:
    using Pointer = std::shared_ptr<T>;

    ByExactName() = default;
    // Every object of the range, by its Name().
    template <class Range>
    explicit ByExactName(const Range& objects)
    {
        for (const auto& object : objects)
            add(object);
    }

    // Adds the object under its Name(), or under `name` where a caller reads the name another way;
    // false (and nothing changes) when an object of that name is already there.
    bool add(const Pointer& object) { return add(object, object->Name()); }
    bool add(const Pointer& object, const QString& name)
    {
        if (byName_.contains(name))
            return false;
        byName_.insert(name, object);
        return true;
    }

    // The object of exactly this name, or an empty pointer.
    Pointer find(const QString& name) const { return byName_.value(name); }
    bool contains(const QString& name) const { return byName_.contains(name); }
    qsizetype size() const { return byName_.size(); }

private:
    QHash<QString, Pointer> byName_;
};

} // namespace olap
