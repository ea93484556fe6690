/*
 * A small ordered map from text keys to text values, held as a vector of pairs. Lookups are linear
 * and compare keys exactly, and keys() and items() return entries in insertion order.
 */
#include "parammodel/ValueList.h"

#include <algorithm>

namespace parammodel {

// A repeated key keeps its first position and takes the later value.
ValueList::ValueList(std::initializer_list<std::pair<QString, QString>> pairs)
{
    for (const auto& [key, item] : pairs)
        add(key, item);
}

// An existing key is overwritten in place, so the order does not change.
void ValueList::add(const QString& key, const QString& item)
{
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == key; });
    if (it != pairs_.end())
        it->second = item;
    else
        pairs_.emplace_back(key, item);
}

bool ValueList::exists(const QString& key) const
{
    return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& p) { return p.first == key; });
}

// A missing key gives an empty string, not an error.
QString ValueList::item(const QString& key) const
{
    for (const auto& [k, item] : pairs_) {
        if (k == key)
            return item;
    }
    return {};
}

QStringList ValueList::keys() const
{
    QStringList result;
    for (const auto& p : pairs_)
        result.append(p.first);
    return result;
}

QStringList ValueList::items() const
{
    QStringList result;
    for (const auto& p : pairs_)
        result.append(p.second);
    return result;
}

} // namespace parammodel
