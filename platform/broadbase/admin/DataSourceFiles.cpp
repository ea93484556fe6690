#include "DataSourceFiles.h"

#include "broadbase/ServerError.h"

#include "broadbase/Names.h"
#include "broadbase/OwnerFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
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

// A new text written beside its file, not yet in its place; removed again unless renamed.
class PendingFile {
public:
    PendingFile(const std::filesystem::path& file, const std::string& text) : file_(file)
    {
        const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
        files::makeOwnerFolders(folder);
        std::string pattern = file.string() + ".XXXXXX";
        const int fd = ::mkstemp(pattern.data()); // 0600
        if (fd < 0)
            throw ServerError(Failure::General, "Could not write " + file.string() + ": " + std::strerror(errno));
        temporary_ = pattern;
        // a file that is there already keeps its mode (a shared odbcinst.ini stays readable to all)
        struct stat st{};
        int error = 0;
        if (::stat(file.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0) {
            error = errno;
            ::close(fd);
        } else {
            error = files::writeFlushAndClose(fd, text);
        }
        if (error != 0) {
            std::error_code ec;
            std::filesystem::remove(temporary_, ec);
            throw ServerError(Failure::General, "Could not write " + file.string() + ": " + std::strerror(error));
        }
    }
    ~PendingFile()
    {
        if (!temporary_.empty()) {
            std::error_code ec;
            std::filesystem::remove(temporary_, ec);
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void putInPlace(const ReplaceFile& replace)
    {
        if (replace(temporary_.c_str(), file_.c_str()) != 0)
            throw ServerError(Failure::General, "Could not write " + file_.string() + ": " + std::strerror(errno));
        temporary_.clear();
    }

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::filesystem::path temporary_;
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
            } else if (::unlink(files[i]->file().c_str()) != 0) {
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
