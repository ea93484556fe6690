#include "FolderStats.h"

#include <QFile>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

using StatCall = int (*)(const char*, struct stat*);
using FstatCall = int (*)(int, struct stat*);
using FstatatCall = int (*)(int, const char*, struct stat*, int);

// The system's own calls, found at the first call of any of them.
struct SystemCalls {
    StatCall stat = reinterpret_cast<StatCall>(::dlsym(RTLD_NEXT, "stat"));
    StatCall lstat = reinterpret_cast<StatCall>(::dlsym(RTLD_NEXT, "lstat"));
    FstatCall fstat = reinterpret_cast<FstatCall>(::dlsym(RTLD_NEXT, "fstat"));
    FstatatCall fstatat = reinterpret_cast<FstatatCall>(::dlsym(RTLD_NEXT, "fstatat"));
};

const SystemCalls& systemCalls()
{
    static const SystemCalls calls;
    return calls;
}

struct Watch {
    std::string folder;  // its real path, ending in '/'
    bool reuse = false;
    int looks = 0;
    // The numbers handed out for the folder's files, by the file's own number, and back.
    std::map<ino_t, ino_t> givenFor;
    std::map<ino_t, ino_t> fileOf;
    ino_t nextNumber = 1000;
};

std::mutex watchMutex;
Watch* watch = nullptr;

// Whether the path names a file of the folder itself.
bool inFolder(const Watch& w, std::string_view path)
{
    return path.size() > w.folder.size() && path.substr(0, w.folder.size()) == w.folder
        && path.find('/', w.folder.size()) == std::string_view::npos;
}

bool fdInFolder(const Watch& w, int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    if (size <= 0)
        return false;
    std::string_view path(target, size_t(size));
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.substr(path.size() - deleted.size()) == deleted)
        path.remove_suffix(deleted.size());
    return inFolder(w, path);
}

// The files that are still there: in the folder, or open in this process.
std::set<ino_t> liveFiles(const Watch& w)
{
    std::set<ino_t> live;
    if (DIR* dir = ::opendir(w.folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            live.insert(entry->d_ino);
        ::closedir(dir);
    }
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds)) {
            struct stat info {};
            if (entry->d_name[0] != '.' && systemCalls().fstat(std::atoi(entry->d_name), &info) == 0)
                live.insert(info.st_ino);
        }
        ::closedir(fds);
    }
    return live;
}

// The number the folder's file goes by: the lowest of a file that is gone, else a new one.
void giveNumber(Watch& w, struct stat& info)
{
    if (!w.reuse)
        return;
    const ino_t file = info.st_ino;
    auto given = w.givenFor.find(file);
    if (given == w.givenFor.end()) {
        const std::set<ino_t> live = liveFiles(w);
        ino_t number = 0;
        for (const auto& [freeNumber, owner] : w.fileOf) {
            if (!live.count(owner)) {
                number = freeNumber;
                w.givenFor.erase(owner);
                break;
            }
        }
        if (number == 0)
            number = w.nextNumber++;
        w.fileOf[number] = file;
        given = w.givenFor.emplace(file, number).first;
    }
    info.st_ino = given->second;
}

int byPath(int result, const char* path, struct stat* info)
{
    if (result != 0)
        return result;
    std::lock_guard lock(watchMutex);
    if (watch && inFolder(*watch, path)) {
        ++watch->looks;
        giveNumber(*watch, *info);
    }
    return result;
}

} // namespace

extern "C" {

int stat(const char* path, struct stat* info)
{
    return byPath(systemCalls().stat(path, info), path, info);
}

int lstat(const char* path, struct stat* info)
{
    return byPath(systemCalls().lstat(path, info), path, info);
}

int fstatat(int dirfd, const char* path, struct stat* info, int flags)
{
    const int result = systemCalls().fstatat(dirfd, path, info, flags);
    // Names relative to a descriptor are not the folder's as far as this count goes.
    return path[0] == '/' || dirfd == AT_FDCWD ? byPath(result, path, info) : result;
}

int fstat(int fd, struct stat* info)
{
    const int result = systemCalls().fstat(fd, info);
    if (result != 0)
        return result;
    std::lock_guard lock(watchMutex);
    if (watch && fdInFolder(*watch, fd)) {
        ++watch->looks;
        giveNumber(*watch, *info);
    }
    return result;
}

} // extern "C"

namespace host::testsupport {

FolderStats::FolderStats(const QString& folder, Numbers numbers)
{
    char real[PATH_MAX];
    auto* w = new Watch;
    w->folder = ::realpath(QFile::encodeName(folder).constData(), real) ? std::string(real) + '/' : std::string();
    w->reuse = numbers == Numbers::ReusedAtOnce;
    std::lock_guard lock(watchMutex);
    delete watch;
    watch = w;
}

FolderStats::~FolderStats()
{
    std::lock_guard lock(watchMutex);
    delete watch;
    watch = nullptr;
}

int FolderStats::takeLooks()
{
    std::lock_guard lock(watchMutex);
    return watch ? std::exchange(watch->looks, 0) : 0;
}

} // namespace host::testsupport
