#pragma once

#include <QString>
#include <memory>

namespace olap {

// What every object of the library has: a name, and words that say what it is, used in the texts
// of errors ("cube", "shared dimension", ...).
//
// Objects are handed out as std::shared_ptr. Every object of a database keeps that whole database
// in memory while the caller holds it, so a cube stays usable after its server object is gone.
// Objects are used on the thread that connected the server.
class OlapObject {
public:
    virtual ~OlapObject();
    OlapObject(const OlapObject&) = delete;
    OlapObject& operator=(const OlapObject&) = delete;

    virtual QString Name() const = 0;
    virtual QString kindText() const = 0;

protected:
    OlapObject() = default;
};

[[noreturn]] void raiseWrongKind(const OlapObject* object, const char* view);

// The checked conversion between the views of one object (an OlapStore seen as an OlapCube, an
// OlapDimension as an OlapCubeDimension, ...). An object that does not offer the view, or an empty
// reference, raises WrongKind. The result shares ownership with the argument.
template <class View, class From>
std::shared_ptr<View> as(const std::shared_ptr<From>& object)
{
    if (auto view = std::dynamic_pointer_cast<View>(object))
        return view;
    raiseWrongKind(object.get(), View::ViewName);
}

} // namespace olap
