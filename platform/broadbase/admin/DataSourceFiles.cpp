#include "DataSourceFiles.h"

#include "broadbase/ServerError.h"

#include "broadbase/Names.h"
#include "broadbase/OwnerFiles.h"

#include "host/FileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace broadbase::admin {

namespace {

std::string trimmed(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool hasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// The text of a file that is there already, byte for byte; nothing when there is none. A file that
// cannot be read (a folder among them) is an error, as its other entries would be lost.
std::optional<std::string> currentText(const std::filesystem::path& file)
{
    try {
        return files::readWholeFile(file);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return std::nullopt;
        throw ServerError(Failure::General, "Could not write " + file.string() + ": " + error.code().message());
    }
}

// The file's new text with the section replaced; the section is checked first.
std::string withSection(const IniSection& update, const std::optional<std::string>& current)
{
    const std::string& section = update.section;
    if (hasLineBreak(section) || section.find_first_of("[]") != std::string::npos)
        throw ServerError(Failure::Syntax, "Invalid section name: " + section);
    for (const auto& [key, value] : update.entries) {
        if (hasLineBreak(key) || hasLineBreak(value) || key.find('=') != std::string::npos)
            throw ServerError(Failure::Syntax, "Invalid entry for " + section + ": " + key);
    }

    std::ostringstream out;
    std::istringstream in(current.value_or(std::string()));
    std::string line;
    bool skipping = false;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
            skipping = broadbase::equalsNoCase(t.substr(1, t.size() - 2), section);
        if (!skipping)
            out << line << '\n';
    }
    std::string text = out.str();
    if (!text.empty() && text.substr(text.size() >= 2 ? text.size() - 2 : 0) != "\n\n")
        text += '\n';
    text += "[" + section + "]\n";
    for (const auto& [key, value] : update.entries)
        text += key + " = " + value + "\n";
    return text;
}

std::filesystem::path folderOf(const std::filesystem::path& file)
{
    return file.parent_path().empty() ? "." : file.parent_path();
}

[[noreturn]] void couldNotWrite(const std::filesystem::path& file, int error)
{
    throw ServerError(Failure::General, "Could not write " + file.string() + ": " + std::strerror(error));
}

// A new text written beside its file and flushed to the disk, not yet in its place; removed again
// unless put in place. A file that is there keeps its mode; a file made anew is its owner's alone.
class PendingFile {
public:
    PendingFile(const std::filesystem::path& file, const std::string& text) : file_(file)
    {
        int error = replacement_.open(file.string(), {S_IRUSR | S_IWUSR, true});
        // Written in place, the file would be read half written by a program that opens a data
        // source meanwhile; only its owner can put a new one in its place.
        if (error == EPERM)
            throw ServerError(Failure::General, "Could not write " + file.string()
                                                    + ": only its owner can replace it (it is another user's, or "
                                                      "its folder lets each user replace only their own files)");
        if (error == 0)
            error = replacement_.write(text);
        if (error == 0)
            error = replacement_.flush();
        if (error != 0)
            couldNotWrite(file, error);
    }

    void putInPlace(const ReplaceFile& replace)
    {
        if (const int error = replacement_.putInPlace(replace); error != 0)
            couldNotWrite(file_, error);
    }

    const std::filesystem::path& file() const { return file_; }
    // The file replaced: a symbolic link's own file, the link staying as it is.
    const std::string& target() const { return replacement_.target(); }

private:
    std::filesystem::path file_;
    host::FileReplacement replacement_;
};

// Exclusive locks on the folders of the files to be written, held while this lives: two programs
// that change one file in turn never lose each other's change. The folder itself is locked (flock),
// so that no lock file is left beside the files; the locks are taken in the order of the folders'
// names, so that two programs never wait for each other. A file reached through symbolic links is
// locked by the folder of the file they lead to, which two folders that link to one file share.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<IniSection>& sections)
    {
        std::set<std::filesystem::path> folders;
        for (const IniSection& section : sections) {
            std::string file;
            if (const int error = host::linkedFile(section.file.string(), file); error != 0)
                couldNotWrite(section.file, error);
            folders.insert(folderOf(file));
        }
        for (const std::filesystem::path& folder : folders) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                couldNotLock(folder, errno);
            fds_.push_back(fd);
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno != EINTR)
                    couldNotLock(folder, errno);
            }
        }
    }
    ~FolderLocks()
    {
        // Closing a folder releases its lock.
        for (const int fd : fds_)
            ::close(fd);
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    [[noreturn]] void couldNotLock(const std::filesystem::path& folder, int error)
    {
        for (const int fd : fds_)
            ::close(fd);
        throw ServerError(Failure::General, "Could not lock the folder " + folder.string() + ": " + std::strerror(error));
    }

    std::vector<int> fds_;
};

// Puts the first count files back as they were, each by its copy of the old text or, where there was
// no file, by removing the new one. Returns what could not be put back.
std::string putBack(const std::vector<std::unique_ptr<PendingFile>>& files, std::size_t count,
                    const std::vector<std::unique_ptr<PendingFile>>& oldTexts, const ReplaceFile& replace)
{
    std::string failures;
    for (std::size_t i = count; i-- > 0;) {
        try {
            if (oldTexts[i]) {
                oldTexts[i]->putInPlace(replace);
            } else if (::unlink(files[i]->target().c_str()) != 0) {
                throw ServerError(Failure::General,
                                  "Could not remove " + files[i]->file().string() + ": " + std::strerror(errno));
            }
        } catch (const ServerError& error) {
            failures += "; " + error.message().substr(MessagePrefix.size());
        }
    }
    return failures;
}

} // namespace

void writeIniSections(const std::vector<IniSection>& sections, const ReplaceFile& replace)
{
    // Every section is checked before anything is made.
    for (const IniSection& section : sections)
        withSection(section, std::nullopt);
    for (const IniSection& section : sections)
        files::makeOwnerFolders(folderOf(section.file));
    // Read, changed and replaced under the lock: what another program wrote meanwhile is kept.
    const FolderLocks locks(sections);
    std::vector<std::optional<std::string>> current;
    std::vector<std::string> texts;
    for (const IniSection& section : sections) {
        current.push_back(currentText(section.file));
        texts.push_back(withSection(section, current.back()));
    }
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (std::size_t i = 0; i < sections.size(); ++i)
        pending.push_back(std::make_unique<PendingFile>(sections[i].file, texts[i]));
    // the old texts of all but the last file, to put back should a later file fail
    std::vector<std::unique_ptr<PendingFile>> oldTexts;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i)
        oldTexts.push_back(current[i] ? std::make_unique<PendingFile>(sections[i].file, *current[i]) : nullptr);

    for (std::size_t i = 0; i < pending.size(); ++i) {
        try {
            pending[i]->putInPlace(replace);
        } catch (const ServerError& error) {
            const std::string failures = putBack(pending, i, oldTexts, replace);
            if (failures.empty())
                throw;
            throw ServerError(Failure::General, error.message().substr(MessagePrefix.size()) + failures);
        }
    }
}

void writeIniSection(const std::filesystem::path& file, const std::string& section, const IniEntries& entries)
{
    writeIniSections({IniSection{file, section, entries}});
}

void checkDataSourceName(const std::string& name)
{
    if (name.empty())
        throw ServerError(Failure::Syntax, "A data source needs a name");
    if (name.size() > MaxDataSourceNameLength)
        throw ServerError(Failure::Syntax, "Data source name too long: " + name + " has " + std::to_string(name.size())
                                               + " bytes, and unixODBC opens data sources of at most "
                                               + std::to_string(MaxDataSourceNameLength) + " bytes");
}

std::string computerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

std::string automaticDataSourceName()
{
    return "BB_AUTO_DS_" + computerName();
}

} // namespace broadbase::admin
