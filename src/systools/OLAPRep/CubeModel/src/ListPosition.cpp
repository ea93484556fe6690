#include "cubemodel/Collection.h"

#include "host/Error.h"

#include <cmath>
#include <limits>
#include <optional>

namespace cubemodel::detail {

namespace {

// A whole number the index stands for, when it is a number at all. Texts are not read as numbers:
// in a keyed list they would be keys, and these items have none.
std::optional<long long> wholeNumber(const QVariant& index)
{
    switch (index.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return index.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong value = index.toULongLong();
        if (value > qulonglong(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(value);
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        // Rounded the way whole-number conversion rounds: to nearest, a half to the even neighbour.
        const double rounded = std::nearbyint(index.toDouble());
        if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e18)
            return std::nullopt;
        return static_cast<long long>(rounded);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

qsizetype listPosition(const QVariant& index, qsizetype count)
{
    const std::optional<long long> position = wholeNumber(index);
    if (!position || *position < 1 || *position > count)
        throw host::Error(InvalidArgumentNumber, QStringLiteral("Invalid procedure call or argument"),
                          QStringLiteral("CubeModel"));
    return static_cast<qsizetype>(*position - 1);
}

} // namespace cubemodel::detail
