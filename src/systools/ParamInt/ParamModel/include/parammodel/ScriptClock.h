#pragma once

#include <QDateTime>
#include <functional>

namespace parammodel {

// The clock that stamps a generated cluster script with its generation time. It is the computer's
// clock unless a caller (a test that needs a fixed text) sets another one for the whole process.
using ScriptClock = std::function<QDateTime()>;

// Sets the clock; an empty function restores the computer's clock.
void setScriptClock(ScriptClock clock);
// The current time by that clock.
QDateTime scriptClockNow();

} // namespace parammodel
