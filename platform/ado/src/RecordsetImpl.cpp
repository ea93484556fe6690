/*
 * RecordsetImpl reads result rows into Cells of raw bytes. A Static cursor fetches every row in
 * the constructor and frees the statement at once. A ForwardOnly cursor keeps one current row and
 * fetches the next on moveNext. Each impl registers with the ConnectionCore so that closing the
 * connection closes it first. Values are converted only when asked for, and getChunk's per-column
 * offsets and decoders are reset whenever the row changes.
 */
#include "RecordsetImpl.h"

#include "ConnectionCore.h"

#include <algorithm>
#include <cstring>

namespace ado {

using detail::check;
using detail::layerError;
using detail::recordsetSource;

namespace {

// Room for a whole value of most columns, so that most values take a single call to read.
constexpr std::size_t ReadBufferSize = 8192;

// The kind decides how a value is read and converted: SQL_BIT counts as an integer, and every type
// not listed, such as decimals or dates, is read as text.
RecordsetImpl::Kind kindOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return RecordsetImpl::Kind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return RecordsetImpl::Kind::Real;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return RecordsetImpl::Kind::Binary;
    default:
        return RecordsetImpl::Kind::Text;
    }
}

AdoError noCurrentRow()
{
    return layerError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                     "Requested operation requires a current record."),
                      recordsetSource());
}

} // namespace

RecordsetImpl::RecordsetImpl(std::shared_ptr<ConnectionCore> core, detail::Handle statement, CursorType cursor)
    : core_(std::move(core)), statement_(std::move(statement)), cursor_(cursor), buffer_(ReadBufferSize)
{
    // Attaching comes first, so that the close() in the catch below detaches again.
    core_->attach(this);
    try {
        describeColumns();
        if (cursor_ == CursorType::Static) {
            Row row;
            while (fetch(row))
                rows_.push_back(std::move(row));
            finishStatement();
        } else {
            current_.resize(columns_.size());
            // Fetching the first row now makes eof() true at once for an empty result.
            hasRow_ = fetch(current_);
            if (!hasRow_)
                finishStatement();
        }
    } catch (...) {
        close();
        throw;
    }
}

RecordsetImpl::~RecordsetImpl()
{
    close();
}

void RecordsetImpl::close() noexcept
{
    // close can run more than once: a second call finds the statement and core already gone.
    finishStatement();
    if (core_) {
        core_->detach(this);
        core_.reset();
    }
    open_ = false;
    hasRow_ = false;
    current_.clear();
    rows_.clear();
    chunks_.clear();
}

void RecordsetImpl::finishStatement() noexcept
{
    // Ending the cursor as soon as the rows are read releases what the server holds for it.
    statement_.reset();
}

void RecordsetImpl::requireOpen() const
{
    if (!open_)
        throw layerError(QStringLiteral("Operation is not allowed when the object is closed."), recordsetSource());
}

void RecordsetImpl::describeColumns()
{
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(statement_.get(), &count), SQL_HANDLE_STMT, statement_.get());
    columns_.resize(static_cast<std::size_t>(count));
    std::vector<SQLCHAR> name(256);
    for (SQLSMALLINT i = 0; i < count; ++i) {
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        const auto describe = [&] {
            check(SQLDescribeCol(statement_.get(), static_cast<SQLUSMALLINT>(i + 1), name.data(),
                                 static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType, &size, &digits,
                                 &nullable),
                  SQL_HANDLE_STMT, statement_.get());
        };
        describe();
        // nameLength is the full length even when the name was cut, so a 300-byte name makes the
        // buffer 301 bytes and a second describe.
        if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<std::size_t>(nameLength) + 1);
            describe();
        }
        Column& column = columns_[static_cast<std::size_t>(i)];
        column.name = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), nameLength);
        column.kind = kindOf(sqlType);
    }
}

bool RecordsetImpl::fetch(Row& row)
{
    const SQLRETURN rc = SQLFetch(statement_.get());
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, statement_.get());
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        readCell(static_cast<SQLUSMALLINT>(i + 1), columns_[i].kind, row[i]);
    return true;
}

void RecordsetImpl::readCell(SQLUSMALLINT number, Kind kind, Cell& cell)
{
    // Every value but binary data is read as text; a long value comes in several pieces, each call
    // going on where the previous one stopped.
    const SQLHSTMT stmt = statement_.get();
    const bool binary = kind == Kind::Binary;
    const SQLSMALLINT cType = binary ? SQL_C_BINARY : SQL_C_CHAR;
    // Text gets room for a terminator byte, which the buffer size counts but the value does not.
    const SQLLEN terminator = binary ? 0 : 1;

    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt, number, cType, buffer_.data(), static_cast<SQLLEN>(buffer_.size()), &indicator);
    cell.null = false;
    // SQL_NO_DATA on the first read gives an empty, non-null value.
    if (rc == SQL_NO_DATA) {
        cell.bytes.resize(0);
        return;
    }
    check(rc, SQL_HANDLE_STMT, stmt);
    if (indicator == SQL_NULL_DATA) {
        cell.null = true;
        cell.bytes.resize(0);
        return;
    }
    SQLLEN room = static_cast<SQLLEN>(buffer_.size()) - terminator;
    // The whole value fits: a 100-byte text reports 100, which is at most 8191, so 100 bytes are
    // copied.
    if (indicator != SQL_NO_TOTAL && indicator <= room) {
        cell.bytes.resize(indicator);
        std::memcpy(cell.bytes.data(), buffer_.data(), static_cast<std::size_t>(indicator));
        return;
    }
    // The value is longer, or its length is unknown: the full buffer, 8191 bytes for text and 8192
    // for binary, is kept as the first piece.
    cell.bytes.resize(room);
    std::memcpy(cell.bytes.data(), buffer_.data(), static_cast<std::size_t>(room));
    for (;;) {
        // The rest goes straight into the value: all of it when the driver said how much is left.
        const qsizetype have = cell.bytes.size();
        // With a known length, the indicator counts what was left before the last call. A
        // 20000-byte text first reports 20000, then reads 11809 more in one call, whose indicator
        // of 11809 fits its room. With SQL_NO_TOTAL the value about doubles each round.
        const SQLLEN more = indicator == SQL_NO_TOTAL ? std::max<SQLLEN>(have, ReadBufferSize)
                                                      : std::max<SQLLEN>(indicator - room, 1);
        cell.bytes.resize(have + more + terminator);
        rc = SQLGetData(stmt, number, cType, cell.bytes.data() + have, more + terminator, &indicator);
        if (rc == SQL_NO_DATA) {
            // Nothing more came, so the room reserved for this round is dropped.
            cell.bytes.resize(have);
            return;
        }
        check(rc, SQL_HANDLE_STMT, stmt);
        room = more;
        if (indicator != SQL_NO_TOTAL && indicator <= room) {
            cell.bytes.resize(have + indicator);
            return;
        }
        // The piece was cut again, so the loop goes on with this call's indicator.
        cell.bytes.resize(have + room);
    }
}

const RecordsetImpl::Row* RecordsetImpl::currentRow() const
{
    if (cursor_ == CursorType::Static)
        return index_ < rows_.size() ? &rows_[index_] : nullptr;
    return hasRow_ ? &current_ : nullptr;
}

bool RecordsetImpl::eof() const
{
    requireOpen();
    return currentRow() == nullptr;
}

void RecordsetImpl::moveFirst()
{
    requireOpen();
    // Every move restarts getChunk from the start of each value.
    chunks_.clear();
    if (cursor_ == CursorType::Static) {
        if (rows_.empty())
            throw noCurrentRow();
        index_ = 0;
        return;
    }
    // Forward-only: this is a no-op while still on the first row, an error when the result had no
    // rows, and the restart error once moveNext has been called.
    if (passed_ == 0 && !hasRow_)
        throw noCurrentRow();
    if (passed_ > 0)
        throw layerError(QStringLiteral("The rowset cannot be restarted: a forward-only recordset cannot move "
                                        "back to its first row."),
                         recordsetSource());
}

void RecordsetImpl::moveNext()
{
    requireOpen();
    // Moving from EOF is an error: with 2 static rows, index 2 has no row.
    if (!currentRow())
        throw noCurrentRow();
    chunks_.clear();
    if (cursor_ == CursorType::Static) {
        ++index_;
        return;
    }
    // passed_ counts the moves made, so moveFirst can tell whether the first row is gone.
    ++passed_;
    hasRow_ = fetch(current_);
    // Once the last row is passed, the statement is freed without waiting for close.
    if (!hasRow_)
        finishStatement();
}

const RecordsetImpl::Column& RecordsetImpl::column(int index) const
{
    requireOpen();
    if (index < 0 || index >= columnCount())
        throw layerError(QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                        "name or ordinal."),
                         recordsetSource());
    return columns_[static_cast<std::size_t>(index)];
}

int RecordsetImpl::indexOf(const QString& name) const
{
    requireOpen();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const RecordsetImpl::Cell& RecordsetImpl::cell(int index) const
{
    // The open state and the index are checked before the row, so those errors come first.
    column(index);
    const Row* row = currentRow();
    if (!row)
        throw noCurrentRow();
    return (*row)[static_cast<std::size_t>(index)];
}

QVariant RecordsetImpl::value(int index) const
{
    const Cell& c = cell(index);
    if (c.null)
        return QVariant();
    bool ok = false;
    switch (columns_[static_cast<std::size_t>(index)].kind) {
    case Kind::Integer:
        // Whole numbers are parsed from their text, so "42" gives 42; text that does not parse
        // falls through to a QString.
        if (const qlonglong number = c.bytes.toLongLong(&ok); ok)
            return number;
        break;
    case Kind::Real:
        if (const double number = c.bytes.toDouble(&ok); ok)
            return number;
        break;
    case Kind::Binary:
        return c.bytes;
    case Kind::Text:
        break;
    }
    // Text, and a number column whose value is not a number, as some servers allow.
    return QString::fromUtf8(c.bytes);
}

QString RecordsetImpl::chunk(int index, std::int64_t bytes)
{
    const Cell& c = cell(index);
    // The size is checked only after cell(), so closed or no-row errors take precedence.
    if (bytes < 0)
        throw layerError(QStringLiteral("The size of a chunk cannot be negative."), recordsetSource());
    if (c.null)
        return QString();
    // The chunk states are made on first use, one per column, and cleared again by each move.
    if (chunks_.empty())
        chunks_.resize(columns_.size());
    ChunkState& state = chunks_[static_cast<std::size_t>(index)];
    // The count is clamped to what is left: for a 10-byte value at offset 8, a request for 5 bytes
    // gives 2 and moves the offset to 10, so the next call gets a 0-byte piece.
    const std::int64_t count = std::min<std::int64_t>(bytes, c.bytes.size() - state.offset);
    const QByteArrayView piece(c.bytes.constData() + state.offset, static_cast<qsizetype>(count));
    state.offset += count;
    // The decoder keeps a character cut at the end of this piece until the next piece completes it.
    return state.decoder.decode(piece);
}

} // namespace ado
