#pragma once

#include "olap/OlapObject.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace olap {

[[noreturn]] void raiseItemNotFound(const QString& what, const QString& name);
[[noreturn]] void raiseItemOutOfRange(const QString& what, int position, int count);

// A member that yields several objects: Count, Item by 1-based position or by name (without regard
// to case; an absent name raises), and enumeration in the stored order.
template <class T>
class OlapObjectList {
public:
    using value_type = std::shared_ptr<T>;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OlapObjectList() = default;
    // what: the list in words, for errors ("the cubes of the database 'Sales'").
    OlapObjectList(std::vector<value_type> items, QString what)
        : items_(std::move(items)), what_(std::move(what))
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
        for (const auto& item : items_)
            if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
                return item;
        return nullptr;
    }

private:
    std::vector<value_type> items_;
    QString what_;
};

} // namespace olap
