// The two functions the setup program calls. Everything they need lives in the call: no state is
// kept between calls, and every failure comes back as the result and a text in the caller's buffer.
#include "installodbc/InstallOdbc.h"

#include "Connection.h"
#include "Tablespace.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace installodbc;

namespace {

// New data files are numbered from this list; the first number the server accepts is used.
constexpr int FileNumbers[] = {10, 11, 12, 13, 14, 15, 50, 51, 52, 53};

// Less than this many megabytes short is close enough: nothing is added.
constexpr std::int64_t SmallestShortfall = 2;
// A new data file is never smaller than this.
constexpr std::int64_t SmallestDataFile = 8;

const char* const NotFoundPrefix = "[Broadbase][ODBC Broadbase Driver][Broadbase Server]Tablespace '";
const char* const NotFoundSuffix = "' not found";

bool isEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// Copies the text into the caller's buffer, cut to size - 1 characters and ended by a NUL. The
// caller's size is trusted only as far as it can be: no buffer or no room means no copy.
void handOver(const std::string& text, char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void clear(char* buffer, int32_t size)
{
    if (buffer != nullptr && size > 0)
        std::memset(buffer, 0, static_cast<std::size_t>(size));
}

int32_t testDataSource(const char* dataSource, const char* user, const char* password, char* errorText,
                       int32_t errorTextSize)
{
    if (isEmpty(dataSource))
        return 0;
    Connection connection;
    if (connection.open(dataSource, user, password))
        return 1;
    handOver(connection.failureText(), errorText, errorTextSize);
    return 0;
}

int32_t alterTableSpaceSize(const char* dataSource, const char* user, const char* password, const char* tablespace,
                            int32_t requiredFreeMegabytes, char* errorText, int32_t errorTextSize)
{
    if (isEmpty(dataSource))
        return 0;
    clear(errorText, errorTextSize);

    Connection connection;
    if (!connection.open(dataSource, user, password)) {
        handOver(connection.failureText(), errorText, errorTextSize);
        return 0;
    }

    const std::string name = tablespace == nullptr ? std::string() : std::string(tablespace);
    const std::optional<TablespaceSize> size = readTablespaceSize(connection.handle(), name);
    if (!size) {
        handOver(NotFoundPrefix + name + NotFoundSuffix, errorText, errorTextSize);
        return 0;
    }

    std::int64_t shortfall = static_cast<std::int64_t>(requiredFreeMegabytes) - size->freeMegabytes;
    if (shortfall < SmallestShortfall)
        return 1;
    shortfall = std::max(shortfall, SmallestDataFile);

    for (const int number : FileNumbers) {
        const std::optional<std::string> path = dataFilePath(size->folder, name, number);
        if (path && addDataFile(connection.handle(), name, *path, shortfall))
            return 1;
    }
    // The server refused every new file; its reasons are not passed on and the buffer stays empty.
    return 0;
}

} // namespace

// No exception may cross into the C caller: one that escapes (out of memory) is a failure like any
// other.
extern "C" INSTALLODBC_EXPORT int32_t ODBCTestDataSource(const char* dataSource, const char* user,
                                                         const char* password, char* errorText,
                                                         int32_t errorTextSize)
{
    try {
        return testDataSource(dataSource, user, password, errorText, errorTextSize);
    } catch (...) {
        return 0;
    }
}

extern "C" INSTALLODBC_EXPORT int32_t ODBCAlterBBTableSpaceSize(const char* dataSource, const char* user,
                                                                const char* password, const char* tablespace,
                                                                int32_t requiredFreeMegabytes, char* errorText,
                                                                int32_t errorTextSize)
{
    try {
        return alterTableSpaceSize(dataSource, user, password, tablespace, requiredFreeMegabytes, errorText,
                                   errorTextSize);
    } catch (...) {
        return 0;
    }
}
