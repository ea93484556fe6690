#include "FileOpenings.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace host::testsupport {

FileOpenings::FileOpenings(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The closings are watched too: the system merges an event into an unread one just like it, so
    // openings in a row without the closings between them would count once.
    if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileOpenings::~FileOpenings()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileOpenings::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder itself reports its own openings without a name.
            if ((event->mask & IN_OPEN) && event->len > 0)
                ++counts_[QFile::decodeName(event->name)];
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

int FileOpenings::take(const QString& fileName)
{
    if (fd_ < 0)
        return 0;
    readEvents();
    return counts_.take(fileName);
}

} // namespace host::testsupport
