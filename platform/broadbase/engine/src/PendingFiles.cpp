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
#include <fstream>
#include <sstream>

namespace broadbase::storage {

namespace {

// A session's list is made under a name of its own and, once locked, given the name that the
// clean-up looks for; so the clean-up never takes a list for abandoned before its owner holds it.
constexpr std::string_view ListPrefix = "broadbase.pending-";
constexpr std::string_view MakingPrefix = "broadbase.making-";

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
        text += std::to_string(size) + " " + path.string() + "\n";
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
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long long size = -1;
        std::string path;
        if (!(fields >> size) || !std::getline(fields >> std::ws, path) || path.empty())
            continue;
        struct stat st {};
        if (committed(path) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size)
            continue;
        ::unlink(path.c_str());
    }
}

} // namespace broadbase::storage
