#include "PendingFiles.h"

#include "broadbase/OwnerFiles.h"
#include "broadbase/ServerError.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace broadbase::storage {

namespace {

// A session's list is made under a name of its own and, once locked, given the name that the
// clean-up looks for; so the clean-up never takes a list for abandoned before its owner holds it.
constexpr std::string_view ListPrefix = "broadbase.pending-";
constexpr std::string_view MakingPrefix = "broadbase.making-";

// Each entry is the file's size, a blank and its path exactly as it is, ended by a NUL: the one
// character that no path holds, where a line break or a leading blank may be part of one.
constexpr char EntryEnd = '\0';

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The entries of a list: each file's path and size. An entry not ended yet (its write broken off)
// names nothing.
std::vector<std::pair<std::string, long long>> entriesOf(const std::string& text)
{
    // Lists that earlier versions wrote hold no NUL: each entry ends with a line break instead, and
    // they are read as they were written, the path following the one blank.
    const char end = text.find(EntryEnd) != std::string::npos ? EntryEnd : '\n';
    std::vector<std::pair<std::string, long long>> entries;
    std::size_t begin = 0;
    for (std::size_t stop = text.find(end); stop != std::string::npos; begin = stop + 1, stop = text.find(end, begin)) {
        const std::string_view entry(text.data() + begin, stop - begin);
        const std::size_t blank = entry.find(' ');
        if (blank == 0 || blank == std::string_view::npos || blank + 1 == entry.size()
            || entry.substr(0, blank).find_first_not_of("0123456789") != std::string_view::npos || blank > 18)
            continue;
        entries.emplace_back(std::string(entry.substr(blank + 1)), std::stoll(std::string(entry.substr(0, blank))));
    }
    return entries;
}

} // namespace

PendingFiles::PendingFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

PendingFiles::~PendingFiles()
{
    if (fd_ < 0)
        return;
    ::unlink(file_.c_str());
    ::close(fd_);
}

void PendingFiles::open()
{
    for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt) {
        const std::string suffix = uniqueSuffix();
        const std::filesystem::path making = folder_ / (std::string(MakingPrefix) + suffix);
        const std::filesystem::path list = folder_ / (std::string(ListPrefix) + suffix);
        const int fd = files::createOwnerFile(making, O_RDWR);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::rename(making.c_str(), list.c_str()) == 0) {
            fd_ = fd;
            file_ = list;
            return;
        }
        // another session's clean-up took the list for abandoned before it was locked
        ::unlink(making.c_str());
        ::close(fd);
    }
    throw ServerError(Failure::DataFileNotCreated, "Could not write down the data files of the transaction in "
                                                       + folder_.string() + ": " + std::strerror(errno));
}

void PendingFiles::record(const std::vector<std::pair<std::filesystem::path, long long>>& files)
{
    if (files.empty() && !namesFiles_)
        return; // the list is empty already, or not made yet
    if (fd_ < 0)
        open();
    std::string text;
    for (const auto& [path, size] : files)
        text += std::to_string(size) + " " + path.string() + EntryEnd;
    // A program's crash keeps what it wrote; the list needs no flush to the disk. Until the write
    // is through, the file may name files.
    namesFiles_ = true;
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        throw ServerError(Failure::DataFileNotCreated, "Could not write down the data files of the transaction in "
                                                           + file_.string() + ": " + std::strerror(errno));
    namesFiles_ = !text.empty();
}

void PendingFiles::cleanUp(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& committed)
{
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(ListPrefix) && !name.starts_with(MakingPrefix))
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // its session is alive
            continue;
        }
        try {
            removeListed(entry.path(), committed);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

void PendingFiles::removeListed(const std::filesystem::path& list, const std::function<bool(const std::string&)>& committed)
{
    std::string text;
    try {
        text = files::readWholeFile(list);
    } catch (const std::system_error& error) {
        throw ServerError(Failure::General, "Could not read the list of pending data files " + list.string() + ": "
                                                + error.code().message());
    }
    for (const auto& [path, size] : entriesOf(text)) {
        struct stat st {};
        if (committed(path) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size)
            continue;
        ::unlink(path.c_str());
    }
}

} // namespace broadbase::storage
