#pragma once

#include "parammodel/Types.h"

#include <host/Error.h>

#include <QString>
#include <memory>
#include <vector>

namespace parammodel {

// The storage that the schema list and the cluster list share: items in insertion order, each under
// a text key that is unique without regard to case (com1 finds COM1). The key is the item's name when
// it was added; renaming the item later does not change it.
//
// Positions count from 1. Reads of a missing position or key give an empty pointer; removing one
// raises host::Error (NoSuchItemNumber), because a caller that removes something expects it to be
// there.
template <class Item>
class KeyedList {
public:
    using ItemPtr = std::shared_ptr<Item>;
    using const_iterator = typename std::vector<ItemPtr>::const_iterator;

    // noun names an item in error texts ("schema"), source is the class that raises them.
    KeyedList(QString noun, QString source) : noun_(std::move(noun)), source_(std::move(source)) {}

    int count() const { return static_cast<int>(items_.size()); }
    bool contains(const QString& key) const { return indexOf(key) >= 0; }

    ItemPtr item(int position) const
    {
        if (position < 1 || position > count())
            return {};
        return items_[static_cast<std::size_t>(position - 1)];
    }

    ItemPtr item(const QString& key) const
    {
        const int index = indexOf(key);
        return index < 0 ? ItemPtr{} : items_[static_cast<std::size_t>(index)];
    }

    // The caller has made sure that the key is new.
    void append(const QString& key, ItemPtr item)
    {
        keys_.push_back(key);
        items_.push_back(std::move(item));
    }

    void remove(int position)
    {
        if (position < 1 || position > count())
            throw host::Error(NoSuchItemNumber,
                              QStringLiteral("There is no %1 at position %2.").arg(noun_).arg(position),
                              source_);
        removeAt(position - 1);
    }

    void remove(const QString& key)
    {
        const int index = indexOf(key);
        if (index < 0)
            throw host::Error(NoSuchItemNumber,
                              QStringLiteral("There is no %1 named \"%2\".").arg(noun_, key), source_);
        removeAt(index);
    }

    void clear()
    {
        keys_.clear();
        items_.clear();
    }

    const std::vector<ItemPtr>& items() const { return items_; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    int indexOf(const QString& key) const
    {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i].compare(key, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

    void removeAt(int index)
    {
        keys_.erase(keys_.begin() + index);
        items_.erase(items_.begin() + index);
    }

    QString noun_;
    QString source_;
    std::vector<QString> keys_;
    std::vector<ItemPtr> items_;
};

} // namespace parammodel
