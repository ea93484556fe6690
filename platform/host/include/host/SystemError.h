#pragma once

#include <QString>

namespace host {

// The system's message text for a system error code, or the empty text for a code it does not
// know. The codes are those the platform layer answers with (see Registry.h, Process.h).
QString systemErrorText(long code);

// The system's own text for the error number a failed system call left in errno, as in
// "No space left on device".
QString systemCallErrorText(int error);

} // namespace host
