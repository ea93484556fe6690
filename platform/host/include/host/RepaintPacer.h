#pragma once

#include <QElapsedTimer>

namespace host {

// Tells when a window that receives many updates in a row should show them: at most a few dozen
// times a second, and at once after a pause.
class RepaintPacer {
public:
    // The shortest time between two showings.
    static constexpr int intervalMs = 40;

    // Whether the last showing is at least intervalMs old, or there was none.
    bool due() const;
    // The time until the next showing is due.
    int remainingMs() const;
    // A showing took place now.
    void shown();

private:
    QElapsedTimer sinceShown_;
};

} // namespace host
