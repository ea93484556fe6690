#include "DataSourceFiles.h"

#include "broadbase/ServerError.h"

#include "broadbase/Names.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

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

} // namespace

void writeIniSection(const std::filesystem::path& file, const std::string& section, const IniEntries& entries)
{
    if (hasLineBreak(section) || section.find_first_of("[]") != std::string::npos)
        throw ServerError(Failure::Syntax, "Invalid section name: " + section);
    for (const auto& [key, value] : entries) {
        if (hasLineBreak(key) || hasLineBreak(value) || key.find('=') != std::string::npos)
            throw ServerError(Failure::Syntax, "Invalid entry for " + section + ": " + key);
    }

    std::ostringstream out;
    if (std::ifstream in(file); in) {
        std::string line;
        bool skipping = false;
        while (std::getline(in, line)) {
            const std::string t = trimmed(line);
            if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
                skipping = broadbase::equalsNoCase(t.substr(1, t.size() - 2), section);
            if (!skipping)
                out << line << '\n';
        }
    }
    std::string text = out.str();
    if (!text.empty() && text.substr(text.size() >= 2 ? text.size() - 2 : 0) != "\n\n")
        text += '\n';
    text += "[" + section + "]\n";
    for (const auto& [key, value] : entries)
        text += key + " = " + value + "\n";

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".new";
    {
        std::ofstream write(temporary, std::ios::binary | std::ios::trunc);
        write << text;
        if (!write.flush())
            throw ServerError(Failure::General, "Could not write " + temporary.string());
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec)
        throw ServerError(Failure::General, "Could not write " + file.string() + ": " + ec.message());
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
