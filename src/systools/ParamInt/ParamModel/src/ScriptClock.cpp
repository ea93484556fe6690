/*
 * Keeps the one process-wide clock in a function-local static; while it is empty, scriptClockNow
 * reads the computer's local time.
 */
#include "parammodel/ScriptClock.h"

namespace parammodel {

namespace {

ScriptClock& clock()
{
    static ScriptClock current;
    return current;
}

} // namespace

void setScriptClock(ScriptClock newClock)
{
    clock() = std::move(newClock);
}

QDateTime scriptClockNow()
{
    const ScriptClock& current = clock();
    return current ? current() : QDateTime::currentDateTime();
}

} // namespace parammodel
