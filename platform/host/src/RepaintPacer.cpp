/*
 * A repaint is due before the first shown() call, and again once intervalMs have passed since the
 * last.
 */
#include "host/RepaintPacer.h"

namespace host {

bool RepaintPacer::due() const
{
    return !sinceShown_.isValid() || sinceShown_.elapsed() >= intervalMs;
}

int RepaintPacer::remainingMs() const
{
    return due() ? 0 : int(intervalMs - sinceShown_.elapsed());
}

void RepaintPacer::shown()
{
    sinceShown_.start();
}

} // namespace host
