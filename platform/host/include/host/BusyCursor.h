#pragma once

namespace host {

// Shows the busy pointer for as long as it lives; the pointer comes back on every path out.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace host
