// The limits of the texts the library reads and builds: a data file name read from the server, the
// new data file's path and the statement that adds it. A text at its limit works; one character more
// is never cut short and sent, and the call fails as the caller expects.
#include "LoadedLibrary.h"

#include <filesystem>

namespace {

using namespace installodbctest;
namespace fs = std::filesystem;

std::string doubledQuotes(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// The statement that adds an 8 MB data file.
std::string statementFor(const std::string& tablespace, const std::string& path)
{
    return "ALTER TABLESPACE " + tablespace + " ADD DATAFILE '" + doubledQuotes(path) + "' SIZE 8M";
}

enum class Outcome { Added, NothingAdded, NotFound };

enum class Limit { ReadName, Path, Statement };

class TextLimits : public SetupLibraryTest {
protected:
    std::string newFile(const std::string& folder, const std::string& tablespace) const
    {
        return folder + "/" + tablespace + "VYX10.BBD";
    }

    // A folder below the server's whose texts reach the given length: the name of a data file in it
    // (ROW.BBD), the path of the new file, or the statement that adds that file.
    std::string folderReaching(Limit limit, std::size_t length, const std::string& tablespace) const
    {
        const std::string base = server.folder().string() + "/";
        std::string component;
        const auto measure = [&] {
            const std::string folder = base + component;
            switch (limit) {
            case Limit::ReadName: return (folder + "/ROW.BBD").size();
            case Limit::Path: return newFile(folder, tablespace).size();
            case Limit::Statement: return statementFor(tablespace, newFile(folder, tablespace)).size();
            }
            return std::size_t(0);
        };
        // Quotes count twice in the statement, so they fill it faster than the path allows letters.
        while (measure() < length)
            component += (limit == Limit::Statement && length - measure() >= 2) ? '\'' : 'a';
        EXPECT_EQ(measure(), length);
        EXPECT_LE(component.size(), 255u) << "the temporary folder's path is too long for this test";
        return base + component;
    }
};

TEST_F(TextLimits, ATextAtItsLimitWorksAndOneCharacterMoreFails)
{
    struct Case {
        Limit limit;
        std::size_t length;
        Outcome outcome;
    };
    const Case cases[] = {
        {Limit::Path, 259, Outcome::Added},
        {Limit::Path, 260, Outcome::NothingAdded},
        {Limit::Statement, 511, Outcome::Added},
        {Limit::Statement, 512, Outcome::NothingAdded},
        // a name of 255 characters is read whole (and its folder leaves no room for the new path);
        // a longer one comes cut, and a cut name is no name to build on
        {Limit::ReadName, 255, Outcome::NothingAdded},
        {Limit::ReadName, 256, Outcome::NotFound},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "LIMIT" + std::to_string(++index);
        SCOPED_TRACE(name + " at " + std::to_string(c.length));
        const std::string folder = folderReaching(c.limit, c.length, name);
        fs::create_directories(folder);
        server.owner().createTablespace(name);
        server.owner().addDataFile(name, folder + "/ROW.BBD", 640, 640);

        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, 28, buffer), c.outcome == Outcome::Added ? 1 : 0);
        EXPECT_EQ(buffer.text(), c.outcome == Outcome::NotFound ? ServerPrefix + "Tablespace '" + name + "' not found"
                                                                : std::string());
        EXPECT_EQ(fs::exists(newFile(folder, name)), c.outcome == Outcome::Added);
    }
}

} // namespace
