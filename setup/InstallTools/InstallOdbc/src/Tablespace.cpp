#include "Tablespace.h"

#include "Connection.h"

#include <sqlext.h>


namespace installodbc {

namespace {

constexpr std::int64_t BlocksPerMegabyte = 32;

// Limits of the texts this library builds and reads, terminator included. A data file name longer
// than the first is cut by the driver, which the fetch reports as a warning.
constexpr std::size_t FileNameBufferSize = 256;
constexpr std::size_t PathBufferSize = 260;
constexpr std::size_t StatementBufferSize = 512;

constexpr char Separator = '/';

const char* const SizeQuery =
    "SELECT file_name, total_blocks, free_blocks FROM dba_data_files WHERE tablespace_name = ?";

// A statement handle that is freed on every path.
class StatementHandle {
public:
    explicit StatementHandle(SQLHDBC connection)
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &stmt_)))
            stmt_ = SQL_NULL_HSTMT;
    }
    ~StatementHandle()
    {
        if (stmt_ != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;

    bool valid() const { return stmt_ != SQL_NULL_HSTMT; }
    SQLHSTMT get() const { return stmt_; }

private:
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

SQLCHAR* text(const std::string& value)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(value.c_str()));
}

// Letters, digits and underscores only: such a name can stand in a statement as it is.
bool isPlainIdentifier(const std::string& name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_')
            return false;
    }
    return true;
}

// The text as a string literal: in single quotes, each quote inside written twice.
std::string quoted(const std::string& value)
{
    std::string out = "'";
    for (const char c : value) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// The file name cut before its last separator; a name without one is kept whole.
std::string folderOf(const std::string& fileName)
{
    const std::size_t last = fileName.rfind(Separator);
    return last == std::string::npos ? fileName : fileName.substr(0, last);
}

} // namespace

std::optional<TablespaceSize> readTablespaceSize(SQLHDBC connection, const std::string& tablespace)
{
    StatementHandle stmt(connection);
    if (!stmt.valid())
        return std::nullopt;
    if (!succeeded(SQLPrepare(stmt.get(), text(SizeQuery), SQL_NTS)))
        return std::nullopt;

    // The name is a value of the query, never part of its text.
    SQLLEN nameIndicator = SQL_NTS;
    const SQLULEN nameColumnSize = tablespace.empty() ? 1 : tablespace.size();
    if (!succeeded(SQLBindParameter(stmt.get(), 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, nameColumnSize, 0,
                                    text(tablespace), static_cast<SQLLEN>(tablespace.size() + 1), &nameIndicator)))
        return std::nullopt;
    if (!succeeded(SQLExecute(stmt.get())))
        return std::nullopt;

    SQLCHAR fileName[FileNameBufferSize] = {};
    SQLINTEGER totalBlocks = 0;
    SQLINTEGER freeBlocks = 0;
    SQLLEN fileNameIndicator = 0;
    SQLLEN totalIndicator = 0;
    SQLLEN freeIndicator = 0;
    if (!succeeded(SQLBindCol(stmt.get(), 1, SQL_C_CHAR, fileName, sizeof fileName, &fileNameIndicator))
        || !succeeded(SQLBindCol(stmt.get(), 2, SQL_C_SLONG, &totalBlocks, 0, &totalIndicator))
        || !succeeded(SQLBindCol(stmt.get(), 3, SQL_C_SLONG, &freeBlocks, 0, &freeIndicator)))
        return std::nullopt;

    std::int64_t totalSum = 0;
    std::int64_t freeSum = 0;
    std::string lastFileName;
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt.get());
        if (rc == SQL_NO_DATA)
            break;
        // A warning means a value came cut (a file name too long for its buffer): the sizes and the
        // folder would be wrong, so the read fails like any other error.
        if (rc != SQL_SUCCESS)
            return std::nullopt;
        if (fileNameIndicator == SQL_NULL_DATA || totalIndicator == SQL_NULL_DATA || freeIndicator == SQL_NULL_DATA)
            return std::nullopt;
        totalSum += totalBlocks;
        freeSum += freeBlocks;
        fileName[FileNameBufferSize - 1] = '\0';
        lastFileName = reinterpret_cast<const char*>(fileName);
    }

    TablespaceSize size;
    size.totalMegabytes = totalSum / BlocksPerMegabyte;
    size.freeMegabytes = freeSum / BlocksPerMegabyte;
    size.folder = folderOf(lastFileName);
    if (size.totalMegabytes <= 0)
        return std::nullopt;
    return size;
}

std::optional<std::string> dataFilePath(const std::string& folder, const std::string& tablespace, int number)
{
    std::string path = folder + Separator + tablespace + "VYX" + std::to_string(number) + ".BBD";
    if (path.size() >= PathBufferSize)
        return std::nullopt;
    return path;
}

bool addDataFile(SQLHDBC connection, const std::string& tablespace, const std::string& path, std::int64_t megabytes)
{
    if (connection == SQL_NULL_HDBC || tablespace.empty() || path.empty() || megabytes < 0)
        return false;
    if (!isPlainIdentifier(tablespace))
        return false;
    const std::string statement = "ALTER TABLESPACE " + tablespace + " ADD DATAFILE " + quoted(path) + " SIZE "
                                  + std::to_string(megabytes) + "M";
    if (statement.size() >= StatementBufferSize)
        return false;

    StatementHandle stmt(connection);
    if (!stmt.valid())
        return false;
    return succeeded(SQLPrepare(stmt.get(), text(statement), SQL_NTS)) && succeeded(SQLExecute(stmt.get()));
}

} // namespace installodbc
