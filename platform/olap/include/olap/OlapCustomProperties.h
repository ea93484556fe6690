#pragma once

#include "olap/OlapObjectList.h"

#include <QVariant>

namespace olap {

class OlapCustomProperty : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapCustomProperty";
    // A text, a number or a Boolean, as the repository holds it.
    virtual QVariant Value() const = 0;
};

// The custom properties of a cube or dimension. Unlike the other lists, Item of an absent name
// yields no object (an empty pointer) and raises nothing.
class OlapCustomProperties : public OlapObjectList<OlapCustomProperty> {
public:
    using OlapObjectList::OlapObjectList;
    using OlapObjectList::Item;

    value_type Item(const QString& name) const { return find(name); }
};

} // namespace olap
