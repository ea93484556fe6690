#pragma once

#include <QVariant>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace cubemodel {

// The number of the error a collection raises when asked for a position it does not hold. Items carry
// no keys, so a text index fails the same way.
inline constexpr std::uint32_t InvalidArgumentNumber = 5;

namespace detail {

// The 0-based place in a list of `count` items that a 1-based index of any kind names. Whole numbers
// of any width count; a fractional number is rounded to the nearest whole one (a half to the even
// neighbour); anything else, and a position outside 1 to count, raises host::Error
// (InvalidArgumentNumber, "Invalid procedure call or argument", "CubeModel").
qsizetype listPosition(const QVariant& index, qsizetype count);

} // namespace detail

// An ordered list of shared items, the one shape that all collections of the model take.
//
// Items are appended as given, without a key and without any test: an empty pointer or an item that
// is already in the list is appended too. Positions are 1-based. The collection owns its list; the
// items are shared with whoever else holds them.
//
// Enumeration (range-for over the collection) visits the items in list order; the list must not be
// changed while it is being enumerated.
template <class ItemClass, bool AddGivesValue = true>
class Collection {
public:
    using ItemPtr = std::shared_ptr<ItemClass>;
    using const_iterator = typename std::vector<ItemPtr>::const_iterator;
    // Add gives an always-empty value in every collection but one (Roles), whose Add gives nothing.
    using AddResult = std::conditional_t<AddGivesValue, QVariant, void>;

    Collection() = default;
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // Appends the item at the end.
    AddResult Add(ItemPtr item)
    {
        items_.push_back(std::move(item));
        if constexpr (AddGivesValue) {
            return QVariant();
        } else {
            return;
        }
    }

    // The item at a 1-based position; see detail::listPosition for what the index may be.
    ItemPtr Item(const QVariant& vntIndexKey) const
    {
        return items_[static_cast<std::size_t>(detail::listPosition(vntIndexKey, qsizetype(items_.size())))];
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

    // Takes the item at a 1-based position out of the list; the others close up.
    void Remove(const QVariant& vntIndexKey)
    {
        items_.erase(items_.begin() + detail::listPosition(vntIndexKey, qsizetype(items_.size())));
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<ItemPtr> items_;
};

} // namespace cubemodel
