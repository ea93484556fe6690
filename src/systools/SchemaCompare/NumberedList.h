#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// The lists of the comparison program (schemas, scripts, error markers, relative folders): items
// keyed 1, 2, 3, ... in the order they were added, read back in key order. The key counter is a
// signed 16-bit number, so a list holds at most 32767 items; the add that would pass that raises
// host::Error with the overflow number 6.
class NumberedList {
public:
    NumberedList() = default;

    // Adds an item under the next key and returns that key.
    std::int16_t add(const QString& item);

    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }
    // The item under a key (1 to count()); an unknown key raises host::Error.
    const QString& item(int key) const;
    bool contains(const QString& item) const { return items_.contains(item); }
    // All items in key order.
    const QStringList& items() const { return items_; }

    QStringList::const_iterator begin() const { return items_.cbegin(); }
    QStringList::const_iterator end() const { return items_.cend(); }

private:
    QStringList items_;
    std::int16_t counter_ = 0;
};

// Moves a list's key counter on by one and returns the new key; past 32767 it raises host::Error
// (number 6, "Overflow") and leaves the counter as it was.
std::int16_t NextKey(std::int16_t& counter);
