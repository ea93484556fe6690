#include "FolderSizeWatch.h"

#include "FileFunctions.h"

#include <cerrno>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Everything that changes which files lie below a folder or how long they are. A folder that is
// removed or moved away reports itself; a change queue that overflowed reports that, too.
constexpr std::uint32_t ChangeEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO
                                       | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

} // namespace

FolderSizeWatch::FolderSizeWatch(const QString& folder, QObject* parent)
    : QObject(parent)
    , folder_(folder)
{
    setObjectName(QStringLiteral("FolderSizeWatch"));
}

FolderSizeWatch::~FolderSizeWatch()
{
    stopWatching();
}

QString FolderSizeWatch::text()
{
    if (!unchanged())
        measure();
    return text_;
}

bool FolderSizeWatch::unchanged() const
{
    if (!wholeFolderWatched_)
        return false;
    int waiting = 0;
    return ioctl(queue_, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Each measurement starts a new queue: the watches then follow the folders as they are now, and the
// changes the walk itself sees are not reported again.
void FolderSizeWatch::measure()
{
    stopWatching();
    // A folder that had more folders than this user may watch is watched again once it has fewer.
    if (folders_ < foldersTooMany_)
        queue_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wholeFolderWatched_ = queue_ >= 0;
    int folders = 0;
    text_ = FolderSizeText(folder_, [&](const std::filesystem::path& folder) {
        ++folders;
        if (!wholeFolderWatched_)
            return;
        if (inotify_add_watch(queue_, folder.c_str(), ChangeEvents) < 0) {
            if (errno == ENOSPC)
                foldersTooMany_ = folders;
            stopWatching();
        }
    });
    ++measurements_;
    folders_ = folders;
    if (folders == 0)
        stopWatching();  // no folder to watch: it may appear any time
}

void FolderSizeWatch::stopWatching()
{
    if (queue_ >= 0)
        close(queue_);
    queue_ = -1;
    wholeFolderWatched_ = false;
}
