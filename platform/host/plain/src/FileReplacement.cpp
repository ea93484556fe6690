#include "host/FileReplacement.h"

#include "host/WriteAll.h"

#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <vector>

namespace host {

namespace {

constexpr std::string_view letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t madeUp = 10;  // the made-up letters of a new file's name
constexpr std::size_t checked = 2;  // the letters that check them
constexpr char mark = '~';
// More links than this in a row is a loop; the system's own limit is 40.
constexpr int linkHops = 40;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The two letters that tell a name made here from a user's: a hash of the target's name and the
// made-up letters.
std::string checkOf(std::string_view targetName, std::string_view made)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (const char c : targetName)
        add(static_cast<unsigned char>(c));
    add(0);
    for (const char c : made)
        add(static_cast<unsigned char>(c));
    return {letters[hash % letters.size()], letters[(hash / letters.size()) % letters.size()]};
}

std::size_t longestName(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? std::size_t(longest) : 255;
}

// What a new file's name begins with: a dot, as much of the target's name as fits the folder's
// longest name, and the mark. A name cut short ends before a character, not inside one.
std::string leftoverPrefix(const std::string& targetName, std::size_t longest)
{
    const std::size_t room = longest > madeUp + checked + 2 ? longest - madeUp - checked - 2 : 0;
    std::string cut = targetName.substr(0, room);
    while (!cut.empty() && cut.size() < targetName.size() && (targetName[cut.size()] & 0xC0) == 0x80)
        cut.pop_back();
    return "." + cut + mark;
}

std::string madeUpLetters()
{
    unsigned char bytes[madeUp];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    std::string made;
    for (const unsigned char byte : bytes)
        made += letters[byte % letters.size()];
    return made;
}

// A name for a new file beside the target, to be tried until one is free.
std::string newName(const std::string& folder, const std::string& targetName)
{
    const std::string made = madeUpLetters();
    return folder + "/" + leftoverPrefix(targetName, longestName(folder)) + made + checkOf(targetName, made);
}

bool isLeftoverOf(const std::string& entry, const std::string& targetName, std::size_t longest)
{
    const std::string prefix = leftoverPrefix(targetName, longest);
    if (entry.size() != prefix.size() + madeUp + checked || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string_view tail = std::string_view(entry).substr(prefix.size());
    for (const char c : tail) {
        if (letters.find(c) == std::string_view::npos)
            return false;
    }
    return tail.substr(madeUp) == checkOf(targetName, tail.substr(0, madeUp));
}

// The file a target stands for: its symbolic links followed, each relative one from its own folder.
// A link to a file not there yet stands for that file. 0 or errno.
int resolved(const std::string& target, std::string& file, struct stat& status, bool& exists)
{
    file = target;
    for (int hop = 0; hop <= linkHops; ++hop) {
        if (::lstat(file.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return errno;
            exists = false;
            return 0;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return 0;
        }
        std::vector<char> link(std::size_t(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t length = ::readlink(file.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        if (std::size_t(length) >= link.size())
            return ENAMETOOLONG;  // the link changed while it was read; reading it again would race on
        const std::string to(link.data(), std::size_t(length));
        file = to.front() == '/' ? to : folderOf(file) + "/" + to;
    }
    return ELOOP;
}

// Whether the target's folder is sticky and lets this user rename over none but their own files:
// it is another user's file in another user's folder, and this user may not act for every owner.
bool stickyFolderKeepsFrom(const std::string& folder, const struct stat& target)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || (status.st_mode & S_ISVTX) == 0)
        return false;
    const uid_t user = ::geteuid();
    return user != 0 && user != target.st_uid && user != status.st_uid;
}

// Gives the new file the target's owner and group, so that whoever could write the target still
// can. A user may give a file of their own any group they belong to, but no other owner: EPERM
// when the target is another user's or of a group this user is not in.
int takeOwnerOf(int fd, const struct stat& target)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return errno;
    if (made.st_uid == target.st_uid && made.st_gid == target.st_gid)
        return 0;
    const uid_t owner = made.st_uid == target.st_uid ? uid_t(-1) : target.st_uid;
    const gid_t group = made.st_gid == target.st_gid ? gid_t(-1) : target.st_gid;
    return ::fchown(fd, owner, group) == 0 ? 0 : errno;
}

bool namelessFilesWork()
{
    // A nameless file is named by its descriptor's entry under /proc.
    static const bool work = ::access("/proc/self/fd", X_OK) == 0;
    return work;
}

} // namespace

FileReplacement::~FileReplacement()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!named_.empty())
        ::unlink(named_.c_str());
}

int FileReplacement::open(const std::string& target, Permissions permissions)
{
    if (target.empty())
        return ENOENT;
    struct stat status {};
    bool exists = false;
    if (const int error = resolved(target, target_, status, exists); error != 0)
        return error;
    if (exists && S_ISDIR(status.st_mode))
        return EISDIR;
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return errno;
    const mode_t mode = exists && permissions.keepExisting ? status.st_mode & 07777 : permissions.mode;
    folder_ = folderOf(target_);
    if (exists && stickyFolderKeepsFrom(folder_, status))
        return EPERM;

    if (namelessFilesWork())
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // Where the file system makes no nameless file, it has a name from the start.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        const std::string name = newName(folder_, nameOf(target_));
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            named_ = name;
        else if (errno != EEXIST)
            return errno;
    }
    if (fd_ < 0)
        return EEXIST;
    if (exists) {
        if (const int error = takeOwnerOf(fd_, status); error != 0)
            return error;
    }
    // Exactly these permissions, whatever the umask; set after the owner, whose change clears the
    // set-user and set-group bits.
    if (::fchmod(fd_, mode) != 0)
        return errno;
    return 0;
}

int FileReplacement::write(std::string_view bytes)
{
    return writeAll(fd_, bytes) ? 0 : errno;
}

int FileReplacement::flush()
{
    return ::fsync(fd_) == 0 ? 0 : errno;
}

int FileReplacement::nameNewFile()
{
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = newName(folder_, nameOf(target_));
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            named_ = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int FileReplacement::putInPlace(const Rename& rename)
{
    if (fd_ < 0)
        return EBADF;
    if (named_.empty()) {
        if (const int error = nameNewFile(); error != 0)
            return error;
    }
    const int closing = ::close(fd_);
    fd_ = -1;
    if (closing != 0)
        return errno;
    if ((rename ? rename(named_.c_str(), target_.c_str()) : ::rename(named_.c_str(), target_.c_str())) != 0)
        return errno;
    named_.clear();
    syncFolderOf(target_);
    return 0;
}

int replaceFile(const std::string& target, std::string_view bytes, FileReplacement::Permissions permissions)
{
    FileReplacement replacement;
    int error = replacement.open(target, permissions);
    if (error == 0)
        error = replacement.write(bytes);
    if (error == 0)
        error = replacement.flush();
    if (error == 0)
        error = replacement.putInPlace();
    return error;
}

int linkedFile(const std::string& target, std::string& file)
{
    struct stat status {};
    bool exists = false;
    return resolved(target, file, status, exists);
}

void syncFolderOf(const std::string& path)
{
    // A name is on disk only once its folder is; the file itself is in place either way.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void removeReplacementLeftovers(const std::string& target)
{
    std::string file;
    struct stat status {};
    bool exists = false;
    if (resolved(target, file, status, exists) != 0)
        return;
    const std::string folder = folderOf(file);
    const std::string targetName = nameOf(file);
    const std::size_t longest = longestName(folder);
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        if (isLeftoverOf(entry->d_name, targetName, longest))
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    for (const std::string& name : leftovers)
        ::unlink((folder + "/" + name).c_str());
}

} // namespace host
