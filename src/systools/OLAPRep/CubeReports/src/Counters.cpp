/*
 * Turns counts into the 16-bit counters a report keeps. A count above MaxCount16 is refused with a
 * CounterOverflow whose message gives the count, what was counted and the limit.
 */
#include "cubereports/Counters.h"

namespace cubereports {

namespace {
// The number the tool set's handlers know an overflow by.
constexpr std::uint32_t OverflowNumber = 6;
} // namespace

CounterOverflow::CounterOverflow(const QString& what, int count)
    : host::Error(OverflowNumber,
                  QStringLiteral("Overflow: the OLAP server holds %1 %2, more than the %3 that a report can list.")
                      .arg(count)
                      .arg(what)
                      .arg(MaxCount16),
                  QStringLiteral("CubeReports"))
{
}

std::int16_t count16(int count, const QString& what)
{
    // A count equal to MaxCount16 still passes; only larger ones throw.
    if (count > MaxCount16)
        throw CounterOverflow(what, count);
    return static_cast<std::int16_t>(count);
}

} // namespace cubereports
