#pragma once

#include <memory>

namespace cubemodel {

// The holder of an item's child collection. Reading never gives an empty pointer: when nothing is
// held, a new empty collection is made, kept and returned. Setting keeps the given reference as it
// is, an empty one included, so that the next reading makes a fresh collection.
template <class CollectionClass>
class LazyChild {
public:
    std::shared_ptr<CollectionClass> read() const
    {
        if (!held_)
            held_ = CollectionClass::create();
        return held_;
    }

    void set(std::shared_ptr<CollectionClass> collection) { held_ = std::move(collection); }

    void release() { held_.reset(); }

private:
    // Made on first reading, which callers see as a plain read.
    mutable std::shared_ptr<CollectionClass> held_;
};

} // namespace cubemodel
