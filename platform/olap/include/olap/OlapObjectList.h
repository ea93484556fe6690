#pragma once

#include "olap/OlapObject.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace olap {

[[noreturn]] void raiseItemNotFound(const QString& what, const QString& name);
[[noreturn]] void raiseItemOutOfRange(const QString& what, int position, int count);

// The positions (from 0) of a list's items by their case-folded names, the first item of a name
// when several have it. The library keeps one for each long list it hands out many times, so that
// finding an item by name costs the same however long the list is.
using NameIndex = QHash<QString, int>;

// A member that yields several objects: Count, Item by 1-based position or by name (without regard
// to case; an absent name raises), and enumeration in the stored order.
template <class T>
class OlapObjectList {
public:
    using value_type = std::shared_ptr<T>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OlapObjectList() = default;
    // what: the list in words, for errors ("the cubes of the database 'Sales'").
    // index: the list's name index, or none (a list then looks its items up one by one).
    OlapObjectList(std::vector<value_type> items, QString what, std::shared_ptr<const NameIndex> index = {})
        : items_(std::move(items)), what_(std::move(what)), index_(std::move(index))
    {
    }

    int Count() const { return static_cast<int>(items_.size()); }

    value_type Item(int position) const
    {
        if (position < 1 || position > Count())
            raiseItemOutOfRange(what_, position, Count());
        return items_[static_cast<std::size_t>(position - 1)];
    }

    value_type Item(const QString& name) const
    {
        if (auto found = find(name))
            return found;
        raiseItemNotFound(what_, name);
    }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const QString& what() const { return what_; }

protected:
    value_type find(const QString& name) const
    {
        if (index_) {
            const auto found = index_->constFind(name.toCaseFolded());
            if (found != index_->constEnd()) {
                const value_type& item = items_[static_cast<std::size_t>(found.value())];
                if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
                    return item;
            }
        }
        // Without an index, or for a name the index does not hold (an absent one, or one whose
        // folded form differs from what the comparison ignores).
        for (const auto& item : items_)
            if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
                return item;
        return nullptr;
    }

private:
    std::vector<value_type> items_;
    QString what_;
    std::shared_ptr<const NameIndex> index_;
};

} // namespace olap
