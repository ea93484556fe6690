#pragma once

namespace parammodel::detail {

// Stores value when it differs from what is stored (texts compared exactly, numbers numerically)
// and says whether it did; the setters turn that into their change flag, which a setter never clears.
template <class T>
bool changeValue(T& stored, const T& value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace parammodel::detail
