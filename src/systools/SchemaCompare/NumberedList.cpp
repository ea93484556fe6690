/*
 * Keeps list items under keys from 1 upward, counted by the list's 16-bit counter, and reads them
 * back by key.
 */
#include "NumberedList.h"

#include "host/Error.h"

#include <limits>

std::int16_t NextKey(std::int16_t& counter)
{
    // The check comes before the increment, so a full counter stays at 32767.
    if (counter == std::numeric_limits<std::int16_t>::max())
        throw host::Error(6, QStringLiteral("Overflow"), QStringLiteral("SchemaCompare"));
    return ++counter;
}

std::int16_t NumberedList::add(const QString& item)
{
    const std::int16_t key = NextKey(counter_);
    items_.append(item);
    return key;
}

const QString& NumberedList::item(int key) const
{
    // Key k is the item at index k-1.
    if (key < 1 || key > items_.size())
        throw host::Error(5, QStringLiteral("Invalid procedure call or argument"), QStringLiteral("SchemaCompare"));
    return items_.at(key - 1);
}
