/*
 * Loops over write or pwrite until every byte is out, retrying on EINTR and advancing the data
 * pointer and, for pwrite, the offset by each partial count.
 */
#include "host/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace host {

bool writeAll(int fd, const char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = offset < 0 ? ::write(fd, data, size)
                                           : ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero count would repeat forever, so it fails as EIO.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= std::size_t(written);
        if (offset >= 0)
            offset += written;
    }
    return true;
}

} // namespace host
