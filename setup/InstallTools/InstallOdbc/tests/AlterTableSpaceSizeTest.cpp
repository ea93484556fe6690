// Making room in a tablespace: when a data file is added, how big, where and under which number, and
// what the caller learns when nothing can be added.
#include "LoadedLibrary.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using namespace installodbctest;
namespace fs = std::filesystem;

struct DataFile {
    std::string name;
    long long totalBlocks = 0;
    bool operator==(const DataFile&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DataFile& file)
{
    return out << file.name << " (" << file.totalBlocks << " blocks)";
}

std::string notFoundText(const std::string& tablespace)
{
    return ServerPrefix + "Tablespace '" + tablespace + "' not found";
}

std::string numbered(const std::string& tablespace, int number)
{
    return tablespace + "VYX" + std::to_string(number) + ".BBD";
}

class AlteringATablespace : public SetupLibraryTest {
protected:
    // The tablespace's data files as the server lists them.
    std::vector<DataFile> dataFiles(const std::string& tablespace)
    {
        std::vector<DataFile> files;
        auto query = server.owner().session().prepare(
            "SELECT FILE_NAME, TOTAL_BLOCKS FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = ?");
        query->bindText(1, tablespace);
        query->execute();
        while (query->fetch())
            files.push_back({std::string(query->text(0)), query->integer(1)});
        return files;
    }

    // A new tablespace with one data file per entry of freeBlocks (640 blocks each) in folder.
    void makeTablespace(const std::string& name, const fs::path& folder, const std::vector<long long>& freeBlocks)
    {
        server.owner().createTablespace(name);
        fs::create_directories(folder);
        for (std::size_t i = 0; i < freeBlocks.size(); ++i)
            server.owner().addDataFile(name, (folder / (name + "_" + std::to_string(i) + ".BBD")).string(), 640,
                                       freeBlocks[i]);
    }

    fs::path in(const std::string& relative) const { return (server.folder() / relative).lexically_normal(); }
};

TEST_F(AlteringATablespace, AddsAFileOnlyWhenTwoOrMoreMegabytesShortAndAtLeastEight)
{
    struct Case {
        std::vector<long long> freeBlocks; // of each data file of the tablespace
        int32_t required;
        long long addedMegabytes; // 0: nothing added
    };
    const Case cases[] = {
        {{640}, 20, 0},
        {{640}, 21, 0}, // 1 short
        {{640}, 22, 8}, // 2 short: a new file has at least 8 MB
        {{640}, 27, 8},
        {{640}, 29, 9},
        {{640}, 50, 30},
        {{640}, 0, 0},
        {{640}, -1, 0},
        {{640}, INT32_MIN, 0},
        {{63}, 2, 0},      // 63 free blocks are 1 MB, not 2
        {{63}, 3, 8},      // ... and not 0
        {{31, 33}, 3, 0},  // blocks are summed before they become megabytes: 2 MB free
        {{640, 0}, 22, 8}, // a full file adds blocks but no free space
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "CASE" + std::to_string(++index);
        SCOPED_TRACE(name + " requiring " + std::to_string(c.required));
        const fs::path folder = in("data/" + name);
        makeTablespace(name, folder, c.freeBlocks);
        std::vector<DataFile> expected = dataFiles(name);
        const fs::path added = folder / numbered(name, 10);
        if (c.addedMegabytes > 0)
            expected.push_back({added.string(), c.addedMegabytes * 32});

        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, c.required, buffer), 1);
        EXPECT_TRUE(buffer.allZero()) << buffer.text();
        EXPECT_EQ(dataFiles(name), expected);
        if (c.addedMegabytes > 0) {
            EXPECT_EQ(fs::file_size(added), static_cast<std::uintmax_t>(c.addedMegabytes) << 20);
        }
    }
}

TEST_F(AlteringATablespace, PutsTheFileBesideTheLastListedOneUnderTheNameAsGiven)
{
    fs::create_directories(in("second"));
    server.owner().addDataFile("QVYX", in("second/QVYX02.BBD").string(), 64, 0);

    ErrorBuffer buffer;
    EXPECT_EQ(alterTableSpaceSize("qvyx", 22, buffer), 1);
    const std::vector<DataFile> expected = {
        {in("data/QVYXVYX01.BBD").string(), 640},
        {in("second/QVYX02.BBD").string(), 64},
        {in("second/qvyxVYX10.BBD").string(), 8 * 32},
    };
    EXPECT_EQ(dataFiles("QVYX"), expected);
}

TEST_F(AlteringATablespace, MovesOnToTheNextNumberWhenTheServerRefusesAFile)
{
    struct Case {
        std::vector<int> existing; // numbers whose files are there already
        int used;                  // 0: none left, the call fails
    };
    const Case cases[] = {
        {{}, 10},
        {{10}, 11},
        {{11}, 10},
        {{10, 11, 12, 13, 14, 15}, 50},
        {{10, 11, 12, 13, 14, 15, 50, 51, 52}, 53},
        {{10, 11, 12, 13, 14, 15, 16, 50, 51, 52, 53}, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "CASE" + std::to_string(++index);
        SCOPED_TRACE(name);
        const fs::path folder = in("data/" + name);
        makeTablespace(name, folder, {640});
        for (const int number : c.existing)
            std::ofstream(folder / numbered(name, number)).flush();
        std::vector<DataFile> expected = dataFiles(name);
        if (c.used != 0)
            expected.push_back({(folder / numbered(name, c.used)).string(), 30 * 32});

        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, 50, buffer), c.used != 0 ? 1 : 0);
        // the server's reasons for refusing are not passed on
        EXPECT_TRUE(buffer.allZero()) << buffer.text();
        EXPECT_EQ(dataFiles(name), expected);
    }
}

TEST_F(AlteringATablespace, AnUnknownNameIsNotFoundAndOnlyEverComparedAsAValue)
{
    const char* const names[] = {
        "NOSUCH", "O'Q", "QVYX' OR 'A'='A", "QVYX'--", "QVYX;", "QVYX ", " QVYX", "QVYX\"", "%s%n%s%n%s", "",
    };
    for (const std::string name : names) {
        SCOPED_TRACE(name);
        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, 50, buffer), 0);
        EXPECT_EQ(buffer.text(), notFoundText(name));
        EXPECT_EQ(std::string(buffer.bytes.begin() + buffer.text().size(), buffer.bytes.end()),
                  std::string(buffer.bytes.size() - buffer.text().size(), '\0'));
    }
    ErrorBuffer buffer;
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", nullptr, 50, buffer.data(),
                                  buffer.size()),
              0);
    EXPECT_EQ(buffer.text(), notFoundText(""));
    EXPECT_EQ(dataFiles("QVYX").size(), 1u);
}

TEST_F(AlteringATablespace, ATablespaceOfLessThanAMegabyteIsNotFound)
{
    server.owner().createTablespace("EMPTY");
    makeTablespace("TINY", in("data/tiny"), {});
    server.owner().addDataFile("TINY", in("data/tiny/TINY01.BBD").string(), 31, 31);
    for (const std::string name : {"EMPTY", "TINY"}) {
        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, 50, buffer), 0) << name;
        EXPECT_EQ(buffer.text(), notFoundText(name));
        EXPECT_EQ(dataFiles(name).size(), name == "TINY" ? 1u : 0u);
    }
}

// A name that is not a plain identifier (letters, digits, underscores) never enters a statement, even
// when such a tablespace exists: not even one the server would take as a word.
TEST_F(AlteringATablespace, AnExistingNameThatIsNoPlainIdentifierIsNeverSent)
{
    int index = 0;
    for (const std::string name : {"Q$X", "Q#X", "Q X", "Q;X", "Q-X", "QVYX ADD DATAFILE"}) {
        SCOPED_TRACE(name);
        makeTablespace(name, in("data/odd" + std::to_string(++index)), {640});
        ErrorBuffer buffer;
        EXPECT_EQ(alterTableSpaceSize(name, 50, buffer), 0);
        EXPECT_TRUE(buffer.allZero()) << buffer.text();
        EXPECT_EQ(dataFiles(name).size(), 1u);
    }
}

TEST_F(AlteringATablespace, ARefusedLogonGivesTheConnectionsMessage)
{
    ErrorBuffer buffer;
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "wrong", "QVYX", 50, buffer.data(),
                                  buffer.size()),
              0);
    const std::string message = ServerPrefix + "Logon denied: invalid user name or password";
    EXPECT_EQ(buffer.text(), message);
    // the buffer was emptied first: nothing of the mark is left behind the text
    EXPECT_EQ(std::string(buffer.bytes.begin() + message.size(), buffer.bytes.end()),
              std::string(buffer.bytes.size() - message.size(), '\0'));
}

TEST_F(AlteringATablespace, TheBufferIsEmptiedAndFilledOnlyAsFarAsItsSize)
{
    // size 10: the text cut to 9 characters, nothing written past the size
    ErrorBuffer small(16);
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", "NOSUCH", 50, small.data(), 10), 0);
    EXPECT_EQ(std::string(small.data()), notFoundText("NOSUCH").substr(0, 9));
    EXPECT_EQ(std::string(small.bytes.begin() + 10, small.bytes.end()), std::string(6, ErrorBuffer::Mark));

    // no room or no buffer: nothing is written, and the work is still done
    for (const int32_t size : {0, -1}) {
        ErrorBuffer none(16);
        EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", "NOSUCH", 50, none.data(), size),
                  0);
        EXPECT_TRUE(none.untouched());
    }
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "wrong", "QVYX", 50, nullptr, 512), 0);
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", "NOSUCH", 50, nullptr, 512), 0);
    EXPECT_EQ(alterTableSpaceSize(server.dataSource().c_str(), "ADMIN", "secret", "QVYX", 22, nullptr, 512), 1);
    EXPECT_EQ(dataFiles("QVYX").size(), 2u);
}

} // namespace
