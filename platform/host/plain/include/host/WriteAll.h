#pragma once

#include <cstddef>
#include <string_view>

#include <sys/types.h>

namespace host {

// Writes every byte to an open file descriptor at its position or, with offset >= 0, at that
// offset, going on after interruptions and short writes. False on failure, with errno left as the
// failing call set it, so that the caller can tell why (a write that makes no progress is EIO).
bool writeAll(int fd, const char* data, std::size_t size, off_t offset = -1);

inline bool writeAll(int fd, std::string_view bytes)
{
    return writeAll(fd, bytes.data(), bytes.size());
}

} // namespace host
