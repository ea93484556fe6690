/*
 * Makes folders and files that only the effective user may use, takes group and other permission
 * bits away from the storage file, its folder and its companion files, and reads and writes whole
 * files through descriptors. Errors from folder creation are rethrown as ServerError. The file
 * helpers report failure through -1, an errno value or a std::system_error.
 */
#include "broadbase/OwnerFiles.h"

#include "host/WriteAll.h"

#include "broadbase/ServerError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace broadbase::files {

namespace {

constexpr mode_t OwnerFolderMode = S_IRWXU;        // 0700
constexpr mode_t OwnerFileMode = S_IRUSR | S_IWUSR; // 0600
constexpr mode_t SharedBits = S_IRWXG | S_IRWXO;

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error)
{
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void makeFolders(const std::filesystem::path& folder)
{
    // The path is made absolute and normalised first, so ".." is resolved in the text before each
    // prefix is created; for /a/b the loop makes /a and then /a/b.
    const std::filesystem::path absolute = std::filesystem::absolute(folder).lexically_normal();
    std::filesystem::path made;
    for (const std::filesystem::path& part : absolute) {
        made /= part;
        // Skips the root and the empty last component that a trailing slash produces.
        if (part.empty() || made == made.root_path())
            continue;
        // Only folders made here get their mode set; existing ones keep whatever mode they have.
        if (::mkdir(made.c_str(), OwnerFolderMode) == 0) {
            // the umask may have taken bits away; set exactly the owner's
            if (::chmod(made.c_str(), OwnerFolderMode) != 0)
                fail("cannot give the folder to its owner", made, errno);
        } else if (errno != EEXIST) {
            fail("cannot create the folder", made, errno);
        } else if (!std::filesystem::is_directory(made)) {
            fail("cannot create the folder", made, ENOTDIR);
        }
    }
}

} // namespace

void makeOwnerFolders(const std::filesystem::path& folder)
{
    try {
        makeFolders(folder);
    } catch (const std::filesystem::filesystem_error& error) {
        throw ServerError(Failure::General,
                          "Could not create the folder " + folder.string() + ": " + error.code().message());
    }
}

int createOwnerFile(const std::filesystem::path& file, int flags)
{
    // O_EXCL makes the call fail if the file exists, so an existing file is never taken over;
    // errno is then left as open set it.
    const int fd = ::open(file.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, OwnerFileMode);
    if (fd < 0)
        return -1;
    // a umask can only take bits away; set exactly the owner's read and write
    if (::fchmod(fd, OwnerFileMode) != 0) {
        // errno is saved because close and unlink may change it; unlink leaves no half-made file
        // behind.
        const int error = errno;
        ::close(fd);
        ::unlink(file.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

bool writeAll(int fd, std::string_view text)
{
    return host::writeAll(fd, text);
}

int writeFlushAndClose(int fd, std::string_view text)
{
    // The result is 0 on success, or the errno of the first step that failed; a close error is
    // reported only if the writes and the sync succeeded. The descriptor is closed in every case.
    int error = writeAll(fd, text) && ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

void restrictToOwner(const std::filesystem::path& path)
{
    struct stat st{};
    // Missing paths, paths owned by another user and paths with no group or other bits are left
    // alone without an error.
    if (::stat(path.c_str(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & SharedBits) == 0)
        return;
    // stat follows symbolic links, so only the folder or regular file they lead to is changed;
    // other kinds of file are skipped.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode))
        return;
    ::chmod(path.c_str(), st.st_mode & ~SharedBits & 07777);
}

void restrictServerToOwner(const std::filesystem::path& storageFile)
{
    // For a bare file name the folder is the current one, ".".
    const std::filesystem::path folder = storageFile.parent_path().empty() ? "." : storageFile.parent_path();
    restrictToOwner(folder);
    restrictToOwner(storageFile);
    // Each companion is the storage file's name plus a suffix; a companion that does not exist is
    // skipped by restrictToOwner.
    for (const char* companion : {"-wal", "-shm", "-journal"})
        restrictToOwner(storageFile.string() + companion);
}

std::string readWholeFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category());
    struct stat st{};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // If fstat fails, st stays zeroed, so S_ISDIR is false and fstat's errno is reported.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw std::system_error(error, std::generic_category());
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category());
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace broadbase::files
