#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace parammodel {

// A small ordered dictionary of texts: the choices that the model offers for a property (the days of
// the week, FTP yes or no, the remote systems), each under a key "1", "2", ... Key "1" is the default
// choice. Keys keep their insertion order and compare exactly.
//
// The model hands out a new list on every read, so a caller may change its own copy freely.
class ValueList {
public:
    ValueList() = default;
    ValueList(std::initializer_list<std::pair<QString, QString>> pairs);

    // Appends the pair, or replaces the item when the key is there already.
    void add(const QString& key, const QString& item);
    bool exists(const QString& key) const;
    // The item under key; the empty text when there is none.
    QString item(const QString& key) const;
    // The keys in insertion order (what enumerating the dictionary yields).
    QStringList keys() const;
    // The items in the order of their keys.
    QStringList items() const;
    int count() const { return static_cast<int>(pairs_.size()); }

    bool operator==(const ValueList&) const = default;

private:
    std::vector<std::pair<QString, QString>> pairs_;
};

} // namespace parammodel
