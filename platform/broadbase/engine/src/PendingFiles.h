#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace broadbase::storage {

// The data files that a session has made in a transaction not yet committed. They are written down
// in a file of the server folder before each is made, so that when the session's program ends
// without a rollback (a crash), the next session to open the server deletes them. The file stays
// locked while its session lives; only the files of ended sessions are cleaned up.
class PendingFiles {
public:
    explicit PendingFiles(std::filesystem::path folder);
    ~PendingFiles();
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    // Writes down the session's pending data files, each with the size it is made with.
    void record(const std::vector<std::pair<std::filesystem::path, long long>>& files);

    // Deletes the data files that sessions which ended without committing wrote down, unless
    // committed names them or they are no longer the file that was made (another size).
    static void cleanUp(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& committed);

private:
    void open();
    static void removeListed(const std::filesystem::path& list, const std::function<bool(const std::string&)>& committed);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    int fd_ = -1;
    bool namesFiles_ = false; // whether the list file holds any line
};

} // namespace broadbase::storage
