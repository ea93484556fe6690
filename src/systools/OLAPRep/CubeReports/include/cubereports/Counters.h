#pragma once

#include "host/Error.h"

#include <QString>
#include <cstdint>

namespace cubereports {

// The reports count their list rows, databases and objects in 16 bits, as their tables always did.
// A list that would pass 32767 entries is refused with this error rather than cut short.
class CounterOverflow : public host::Error {
public:
    CounterOverflow(const QString& what, int count);
};

inline constexpr int MaxCount16 = 32767;

// `count` as a 16-bit counter; raises CounterOverflow, naming `what` ("cubes", "levels of the
// dimension 'Time'"), when it does not fit.
std::int16_t count16(int count, const QString& what);

} // namespace cubereports
