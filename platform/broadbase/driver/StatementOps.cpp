/*
 * Carries out the statement-level ODBC operations on a Statement handle. These are preparing and
 * executing through the connection's broadbase session, fetching into bound columns, SQLGetData,
 * binding, closing and freeing, describing result columns, and statement attributes. Failures are
 * thrown as OdbcError with a SQLSTATE; the guarded frame in Handles.h turns any throw into a
 * record and SQL_ERROR. Cursor state lives in stmt.statement, onRow, rowsFetched and the piece
 * fields. prepare, execute and showResult clear it through closeCursor, and fetch calls
 * resetPiece, so SQLGetData never resumes a piece left from an earlier row.
 */
#include "StatementOps.h"

#include "DateTimes.h"
#include "Values.h"

#include <cstdint>

namespace bbodbc::statement {

broadbase::Session& sessionOf(Statement& stmt)
{
    // The session is absent while the connection is not connected; 08003 is reported rather than
    // dereferencing a null pointer.
    if (!stmt.connection->session)
        throw OdbcError("08003", "Connection not open");
    return *stmt.connection->session;
}

namespace {

using broadbase::ColumnType;

// ODBC passes integer attribute values in the pointer argument itself, so SQL_ATTR_MAX_ROWS of 100
// arrives as the pointer value 100 and comes back out as 100.
std::uintptr_t number(SQLPOINTER value)
{
    return reinterpret_cast<std::uintptr_t>(value);
}

// The C buffer types accepted by getData, bindColumn and bindParameter; anything else fails with
// HY003 before any value is converted. Date and time types are left to datetimes to recognise.
bool knownCType(SQLSMALLINT cType)
{
    switch (cType) {
    case SQL_C_CHAR: case SQL_C_WCHAR: case SQL_C_BINARY: case SQL_C_DEFAULT:
    case SQL_C_SSHORT: case SQL_C_SHORT: case SQL_C_USHORT:
    case SQL_C_SLONG: case SQL_C_LONG: case SQL_C_ULONG:
    case SQL_C_SBIGINT: case SQL_C_UBIGINT:
    case SQL_C_STINYINT: case SQL_C_TINYINT: case SQL_C_UTINYINT: case SQL_C_BIT:
    case SQL_C_DOUBLE: case SQL_C_FLOAT: case SQL_C_NUMERIC:
        return true;
    default:
        return datetimes::isDateTimeCType(cType);
    }
}

} // namespace

// Unlike prepare, this does not look at the session. The result must not be null, since it is
// executed at once so that its cursor is open for fetch.
void showResult(Statement& stmt, std::unique_ptr<broadbase::Statement> result)
{
    stmt.closeCursor();
    stmt.statement = std::move(result);
    stmt.rowsFetched = 0;
    stmt.statement->execute();
}

void prepare(Statement& stmt, const std::string& text)
{
    broadbase::Session& session = sessionOf(stmt);
    // The old cursor is closed and the old statement dropped before preparing. If session.prepare
    // throws, the handle is left with no statement, and execute then fails with HY010 instead of
    // running the earlier text.
    stmt.closeCursor();
    stmt.statement.reset();
    stmt.rowsFetched = 0;
    stmt.statement = session.prepare(text);
}

SQLRETURN execute(Statement& stmt)
{
    // Checked before the session, so a statement with nothing prepared reports HY010 even on a
    // closed connection.
    if (!stmt.statement)
        throw OdbcError("HY010", "Function sequence error: no statement is prepared");
    broadbase::Session& session = sessionOf(stmt);
    stmt.closeCursor();
    stmt.rowsFetched = 0;
    // Zeroed first, so that if binding or execution throws, the application sees no parameter set
    // processed.
    if (stmt.paramsProcessedPtr != nullptr)
        *stmt.paramsProcessedPtr = 0;
    values::bindParameters(stmt);
    // The timeout applies to this execution only. It is reset to 0 whether execute throws or
    // returns, so it does not carry over to other statements on the same session.
    if (stmt.queryTimeout > 0)
        session.setTimeout(static_cast<int>(stmt.queryTimeout));
    try {
        stmt.statement->execute();
    } catch (...) {
        if (stmt.queryTimeout > 0)
            session.setTimeout(0);
        throw;
    }
    if (stmt.queryTimeout > 0)
        session.setTimeout(0);
    // Only one parameter set is ever run (SQL_ATTR_PARAMSET_SIZE must be 1), so one set is
    // processed and only status entry 0 is written.
    if (stmt.paramsProcessedPtr != nullptr)
        *stmt.paramsProcessedPtr = 1;
    if (stmt.paramStatusPtr != nullptr)
        stmt.paramStatusPtr[0] = SQL_PARAM_SUCCESS;
    const long long rows = stmt.statement->rowCount();
    stmt.diag.rowCount = static_cast<SQLLEN>(rows);
    // An UPDATE or DELETE that changed no row answers SQL_NO_DATA, as ODBC 3 has it.
    if (rows == 0 && stmt.connection->env->odbcVersion.load() != SQL_OV_ODBC2) {
        // Only UPDATE and DELETE turn a zero count into SQL_NO_DATA; an INSERT or a query with no
        // rows still gives SQL_SUCCESS. An environment set to ODBC 2 always gets SQL_SUCCESS here.
        const broadbase::StatementKind kind = stmt.statement->kind();
        if (kind == broadbase::StatementKind::Update || kind == broadbase::StatementKind::Delete)
            return SQL_NO_DATA;
    }
    return SQL_SUCCESS;
}

SQLRETURN fetch(Statement& stmt)
{
    if (!stmt.statement || !stmt.statement->cursorOpen())
        throw OdbcError("24000", "Invalid cursor state: no open cursor");
    // Each new row starts every column's SQLGetData pieces from offset 0.
    stmt.resetPiece();
    // Cleared before trying, so a failure or end of data leaves no current row and a fetched count
    // of 0.
    stmt.onRow = false;
    if (stmt.rowsFetchedPtr != nullptr)
        *stmt.rowsFetchedPtr = 0;
    // With maxRows 2, the third call finds rowsFetched 2 >= 2 and answers SQL_NO_DATA without
    // asking the server. The cursor stays open until it is closed.
    if ((stmt.maxRows > 0 && stmt.rowsFetched >= stmt.maxRows) || !stmt.statement->fetch()) {
        if (stmt.rowStatusPtr != nullptr)
            stmt.rowStatusPtr[0] = SQL_ROW_NOROW;
        return SQL_NO_DATA;
    }
    stmt.onRow = true;
    ++stmt.rowsFetched;
    SQLRETURN rc = SQL_SUCCESS;
    // Read at every fetch, so the application may move the offset between fetches. It is added in
    // bytes to both the target and the indicator address.
    const SQLLEN offset = stmt.bindOffsetPtr != nullptr ? *stmt.bindOffsetPtr : 0;
    const std::size_t count = static_cast<std::size_t>(stmt.statement->columnCount());
    for (std::size_t i = 0; i < stmt.columns.size(); ++i) {
        const ColumnBinding& b = stmt.columns[i];
        // Entries left empty by resize or by unbinding are skipped.
        if (b.target == nullptr && b.indicator == nullptr)
            continue;
        // Reported only when a row is fetched. Columns before the offending one have already been
        // written to by then.
        if (i >= count)
            throw OdbcError("07009", "Invalid descriptor index: column " + std::to_string(i + 1) + " is bound");
        auto* target = b.target ? static_cast<char*>(b.target) + offset : nullptr;
        auto* indicator = b.indicator
                              ? reinterpret_cast<SQLLEN*>(reinterpret_cast<char*>(b.indicator) + offset)
                              : nullptr;
        // A truncation or other warning in any column makes the whole row SQL_SUCCESS_WITH_INFO; a
        // throw from getValue stops the loop at that column.
        if (values::getValue(stmt, static_cast<SQLUSMALLINT>(i + 1), b.cType, target, b.bufferLength, indicator,
                             false)
            == SQL_SUCCESS_WITH_INFO)
            rc = SQL_SUCCESS_WITH_INFO;
    }
    if (stmt.rowsFetchedPtr != nullptr)
        *stmt.rowsFetchedPtr = 1;
    if (stmt.rowStatusPtr != nullptr)
        stmt.rowStatusPtr[0] = rc == SQL_SUCCESS ? SQL_ROW_SUCCESS : SQL_ROW_SUCCESS_WITH_INFO;
    return rc;
}

SQLRETURN getData(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* indicator)
{
    // The checks run in this order: current row, then column range, then null target, then C type.
    // Column 0 (a bookmark) fails the range check with 07009.
    if (!stmt.statement || !stmt.statement->cursorOpen() || !stmt.onRow)
        throw OdbcError("24000", "Invalid cursor state: no current row");
    if (column == 0 || column > stmt.statement->columnCount())
        throw OdbcError("07009", "Invalid descriptor index: column " + std::to_string(column));
    if (target == nullptr)
        throw OdbcError("HY009", "Invalid use of null pointer");
    if (!knownCType(cType))
        throw OdbcError("HY003", "Invalid application buffer type: " + std::to_string(cType));
    // The last argument is true here and false from fetch; the piece fields of the statement let
    // repeated calls on one column continue a long value.
    return values::getValue(stmt, column, cType, target, bufferLength, indicator, true);
}

void bindColumn(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                SQLLEN* indicator)
{
    if (column == 0)
        throw OdbcError("07009", "Invalid descriptor index: bookmarks are not supported");
    // A negative length is rejected even when the call only unbinds, because this check comes
    // first.
    if (bufferLength < 0)
        throw OdbcError("HY090", "Invalid string or buffer length");
    // Both pointers null means unbind. A column past the end of the vector is already unbound, and
    // the vector is never shrunk.
    if (target == nullptr && indicator == nullptr) {
        if (column <= stmt.columns.size())
            stmt.columns[column - 1] = ColumnBinding{};
        return;
    }
    // The C type is checked only when really binding, so unbinding succeeds whatever type is
    // passed.
    if (!knownCType(cType))
        throw OdbcError("HY003", "Invalid application buffer type: " + std::to_string(cType));
    // Binding column 5 first grows the vector to five; columns 1 to 4 get empty bindings that
    // fetch skips.
    if (column > stmt.columns.size())
        stmt.columns.resize(column);
    stmt.columns[column - 1] = ColumnBinding{cType, target, bufferLength, indicator};
}

void bindParameter(Statement& stmt, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                   SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator)
{
    if (number == 0)
        throw OdbcError("07009", "Invalid descriptor index: parameters are numbered from 1");
    if (ioType != SQL_PARAM_INPUT)
        throw OdbcError("HYC00", "Only input parameters are supported");
    if (!knownCType(cType))
        throw OdbcError("HY003", "Invalid application buffer type: " + std::to_string(cType));
    // Entries created by resize keep bound false, which tells gaps in the numbering apart from
    // real bindings.
    if (number > stmt.parameters.size())
        stmt.parameters.resize(number);
    stmt.parameters[number - 1] = ParameterBinding{true, cType, sqlType, value, bufferLength, indicator};
}

void closeCursor(Statement& stmt, bool mustBeOpen)
{
    // With mustBeOpen false, closing a statement with no cursor succeeds and does nothing. Either
    // way the prepared statement is kept, so it can be executed again.
    if (mustBeOpen && (!stmt.statement || !stmt.statement->cursorOpen()))
        throw OdbcError("24000", "Invalid cursor state: no open cursor");
    stmt.closeCursor();
}

void destroy(Statement* stmt)
{
    // Removed from the connection's set before deletion, so the connection is left holding no
    // pointer to freed memory; the caller holds the connection's lock for this.
    stmt->connection->statements.erase(stmt);
    stmt->magic = 0;
    delete stmt;
}

// The fields are type, column size, decimal digits, octet length, display size, name, isText,
// isNumber. For example, Text of length 20 gives size 20, octet length 80, display 20.
SqlType sqlTypeOf(const ColumnType& t)
{
    const auto len = static_cast<SQLULEN>(t.length);
    switch (t.kind) {
    case ColumnType::Text:
        // A character takes up to four bytes of UTF-8.
        return {SQL_VARCHAR, len, 0, static_cast<SQLLEN>(len * 4), static_cast<SQLLEN>(len), "VARCHAR", true, false};
    case ColumnType::FixedText:
        return {SQL_CHAR, len, 0, static_cast<SQLLEN>(len * 4), static_cast<SQLLEN>(len), "CHAR", true, false};
    case ColumnType::LongText:
        return {SQL_LONGVARCHAR, len, 0, static_cast<SQLLEN>(len), static_cast<SQLLEN>(len), "LONG VARCHAR", true,
                false};
    // The display sizes leave room for a sign: SMALLINT has 5 digits and 6 places, BIGINT 19 and
    // 20.
    case ColumnType::SmallInt: return {SQL_SMALLINT, 5, 0, 2, 6, "SMALLINT", false, true};
    case ColumnType::Integer: return {SQL_INTEGER, 10, 0, 4, 11, "INTEGER", false, true};
    case ColumnType::BigInt: return {SQL_BIGINT, 19, 0, 8, 20, "BIGINT", false, true};
    case ColumnType::Real: return {SQL_DOUBLE, 15, 0, 8, 24, "DOUBLE", false, true};
    case ColumnType::Decimal:
    case ColumnType::Numeric: {
        // as text: a sign, the digits and the point
        const bool decimal = t.kind == ColumnType::Decimal;
        // DECIMAL(10,2) gives column size 10, scale 2 and octet and display sizes of 12, as in
        // "-12345678.90".
        return {static_cast<SQLSMALLINT>(decimal ? SQL_DECIMAL : SQL_NUMERIC), len, static_cast<SQLSMALLINT>(t.scale),
                static_cast<SQLLEN>(len + 2), static_cast<SQLLEN>(len + 2), decimal ? "DECIMAL" : "NUMERIC", false,
                true};
    }
    case ColumnType::Date: return {SQL_TYPE_DATE, 10, 0, sizeof(SQL_DATE_STRUCT), 10, "DATE", false, false};
    case ColumnType::Time: return {SQL_TYPE_TIME, 8, 0, sizeof(SQL_TIME_STRUCT), 8, "TIME", false, false};
    case ColumnType::Timestamp:
        // Nine fractional digits make "yyyy-mm-dd hh:mm:ss.fffffffff", which is 29 characters.
        return {SQL_TYPE_TIMESTAMP, 29, 9, sizeof(SQL_TIMESTAMP_STRUCT), 29, "TIMESTAMP", false, false};
    case ColumnType::Binary:
        // Each byte is shown as two hex digits, so the display size is twice the length.
        return {SQL_VARBINARY, len, 0, static_cast<SQLLEN>(len), static_cast<SQLLEN>(len * 2), "VARBINARY", false,
                false};
    }
    // Reached for a kind outside the switch: VARCHAR of 255 characters, with 1020 bytes at four
    // bytes each.
    return {SQL_VARCHAR, 255, 0, 1020, 255, "VARCHAR", true, false};
}

SQLSMALLINT verboseType(SQLSMALLINT concise)
{
    return concise == SQL_TYPE_DATE || concise == SQL_TYPE_TIME || concise == SQL_TYPE_TIMESTAMP ? SQL_DATETIME
                                                                                                 : concise;
}

SQLSMALLINT dateTimeCode(SQLSMALLINT concise)
{
    switch (concise) {
    case SQL_TYPE_DATE: return SQL_CODE_DATE;
    case SQL_TYPE_TIME: return SQL_CODE_TIME;
    case SQL_TYPE_TIMESTAMP: return SQL_CODE_TIMESTAMP;
    // Non-date types have no interval code, so 0 is answered for them.
    default: return 0;
    }
}

const broadbase::ColumnInfo& column(Statement& stmt, SQLUSMALLINT number)
{
    // A statement with nothing prepared gives HY010 before the number is looked at. Otherwise the
    // number must lie in 1..columnCount, and it is shifted to the result's 0-based index.
    if (!stmt.statement)
        throw OdbcError("HY010", "Function sequence error: no statement is prepared");
    if (number == 0 || number > stmt.statement->columnCount())
        throw OdbcError("07009", "Invalid descriptor index: column " + std::to_string(number));
    return stmt.statement->column(number - 1);
}

std::variant<std::string, SQLLEN> columnAttribute(Statement& stmt, SQLUSMALLINT number, SQLUSMALLINT field)
{
    // Answered before the column check, so the column number is ignored, and a statement with
    // nothing prepared reports 0 instead of HY010.
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT)
        return static_cast<SQLLEN>(stmt.statement ? stmt.statement->columnCount() : 0);
    const broadbase::ColumnInfo& info = column(stmt, number);
    const SqlType t = sqlTypeOf(info.type);
    switch (field) {
    case SQL_DESC_NAME:
    case SQL_COLUMN_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_BASE_COLUMN_NAME: return info.name;
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_BASE_TABLE_NAME: return info.table;
    case SQL_DESC_SCHEMA_NAME: return info.schema;
    case SQL_DESC_CATALOG_NAME: return std::string();
    case SQL_DESC_TYPE_NAME: return std::string(t.typeName);
    case SQL_DESC_LOCAL_TYPE_NAME: return std::string();
    case SQL_DESC_LITERAL_PREFIX:
    // Only text types are quoted; binary and the date types get an empty prefix and suffix.
    case SQL_DESC_LITERAL_SUFFIX: return std::string(t.isText ? "'" : "");
    case SQL_DESC_TYPE: return static_cast<SQLLEN>(verboseType(t.type));
    case SQL_DESC_CONCISE_TYPE: return static_cast<SQLLEN>(t.type);
    case SQL_DESC_DATETIME_INTERVAL_CODE: return static_cast<SQLLEN>(dateTimeCode(t.type));
    case SQL_DESC_LENGTH:
    case SQL_DESC_PRECISION:
    // Length and precision are both the column size, while SQL_COLUMN_LENGTH follows the byte
    // length.
    case SQL_COLUMN_PRECISION: return static_cast<SQLLEN>(t.columnSize);
    case SQL_COLUMN_LENGTH:
    case SQL_DESC_OCTET_LENGTH: return t.octetLength;
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE: return static_cast<SQLLEN>(t.decimalDigits);
    case SQL_DESC_DISPLAY_SIZE: return t.displaySize;
    case SQL_DESC_NULLABLE:
    case SQL_COLUMN_NULLABLE: return static_cast<SQLLEN>(info.nullable ? SQL_NULLABLE : SQL_NO_NULLS);
    // Numeric columns are reported as signed and all other columns as unsigned.
    case SQL_DESC_UNSIGNED: return static_cast<SQLLEN>(t.isNumber ? SQL_FALSE : SQL_TRUE);
    case SQL_DESC_FIXED_PREC_SCALE:
    case SQL_DESC_AUTO_UNIQUE_VALUE: return static_cast<SQLLEN>(SQL_FALSE);
    case SQL_DESC_CASE_SENSITIVE: return static_cast<SQLLEN>(t.isText ? SQL_TRUE : SQL_FALSE);
    case SQL_DESC_SEARCHABLE:
        // Long text can be searched only with LIKE; every other type allows all predicates.
        return static_cast<SQLLEN>(t.type == SQL_LONGVARCHAR ? SQL_PRED_CHAR : SQL_PRED_SEARCHABLE);
    case SQL_DESC_UPDATABLE: return static_cast<SQLLEN>(SQL_ATTR_READWRITE_UNKNOWN);
    case SQL_DESC_UNNAMED: return static_cast<SQLLEN>(info.name.empty() ? SQL_UNNAMED : SQL_NAMED);
    // Every numeric type, DOUBLE included, reports radix 10.
    case SQL_DESC_NUM_PREC_RADIX: return static_cast<SQLLEN>(t.isNumber ? 10 : 0);
    default:
        throw OdbcError("HY091", "Invalid descriptor field identifier: " + std::to_string(field));
    }
}

// An unsupported value either warns 01S02 and keeps the fixed behaviour, or fails with HYC00. A
// warning with SQL_SUCCESS leaves a record, so the call answers SQL_SUCCESS_WITH_INFO. The pointer
// attributes are stored as given: fetch and execute write through them, so the memory must stay
// valid while they are set.
SQLRETURN setAttribute(Statement& stmt, SQLINTEGER attribute, SQLPOINTER value)
{
    const std::uintptr_t n = number(value);
    switch (attribute) {
    case SQL_ATTR_QUERY_TIMEOUT: stmt.queryTimeout = n; break;
    case SQL_ATTR_MAX_ROWS: stmt.maxRows = n; break;
    case SQL_ATTR_MAX_LENGTH: stmt.maxLength = n; break;
    case SQL_ATTR_ROW_ARRAY_SIZE:
    case SQL_ROWSET_SIZE:
        if (n != 1)
            stmt.diag.warn("01S02", "Option value changed: rows are fetched one at a time");
        break;
    case SQL_ATTR_PARAMSET_SIZE:
        if (n != 1)
            throw OdbcError("HYC00", "Arrays of parameters are not supported");
        break;
    case SQL_ATTR_ROWS_FETCHED_PTR: stmt.rowsFetchedPtr = static_cast<SQLULEN*>(value); break;
    case SQL_ATTR_ROW_STATUS_PTR: stmt.rowStatusPtr = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: stmt.bindOffsetPtr = static_cast<SQLLEN*>(value); break;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: stmt.paramsProcessedPtr = static_cast<SQLULEN*>(value); break;
    case SQL_ATTR_PARAM_STATUS_PTR: stmt.paramStatusPtr = static_cast<SQLUSMALLINT*>(value); break;
    case SQL_ATTR_CURSOR_TYPE:
        if (n != SQL_CURSOR_FORWARD_ONLY)
            stmt.diag.warn("01S02", "Option value changed: cursors are forward-only");
        break;
    case SQL_ATTR_CONCURRENCY:
        if (n != SQL_CONCUR_READ_ONLY)
            stmt.diag.warn("01S02", "Option value changed: cursors are read-only");
        break;
    case SQL_ATTR_CURSOR_SCROLLABLE:
        if (n != SQL_NONSCROLLABLE)
            throw OdbcError("HYC00", "Scrollable cursors are not supported");
        break;
    case SQL_ATTR_CURSOR_SENSITIVITY:
        if (n != SQL_UNSPECIFIED && n != SQL_INSENSITIVE)
            throw OdbcError("HYC00", "Sensitive cursors are not supported");
        break;
    case SQL_ATTR_USE_BOOKMARKS:
        if (n != SQL_UB_OFF)
            throw OdbcError("HYC00", "Bookmarks are not supported");
        break;
    case SQL_ATTR_ASYNC_ENABLE:
        if (n != SQL_ASYNC_ENABLE_OFF)
            throw OdbcError("HYC00", "Asynchronous execution is not supported");
        break;
    case SQL_ATTR_RETRIEVE_DATA:
        if (n != SQL_RD_ON)
            throw OdbcError("HYC00", "Fetching without data is not supported");
        break;
    case SQL_ATTR_ROW_BIND_TYPE:   // with one row at a time, row-wise and column-wise are alike
    case SQL_ATTR_PARAM_BIND_TYPE:
    case SQL_ATTR_NOSCAN:
    case SQL_ATTR_METADATA_ID:
    case SQL_ATTR_KEYSET_SIZE:
    case SQL_ATTR_SIMULATE_CURSOR:
    case SQL_ATTR_ENABLE_AUTO_IPD:
        break;
    default:
        throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
    }
    return SQL_SUCCESS;
}

// Numbers are written as SQLULEN and pointers as SQLPOINTER. The length is written even when value
// is null, so a caller can ask for the size alone.
SQLRETURN getAttribute(Statement& stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length)
{
    auto put = [&](SQLULEN v) {
        if (value != nullptr)
            *static_cast<SQLULEN*>(value) = v;
        if (length != nullptr)
            *length = sizeof(SQLULEN);
    };
    auto putPointer = [&](void* p) {
        if (value != nullptr)
            *static_cast<SQLPOINTER*>(value) = p;
        if (length != nullptr)
            *length = sizeof(SQLPOINTER);
    };
    switch (attribute) {
    // These are the addresses of the Descriptor members inside the statement, valid as long as the
    // statement lives.
    case SQL_ATTR_APP_ROW_DESC: putPointer(&stmt.ard); break;
    case SQL_ATTR_APP_PARAM_DESC: putPointer(&stmt.apd); break;
    case SQL_ATTR_IMP_ROW_DESC: putPointer(&stmt.ird); break;
    case SQL_ATTR_IMP_PARAM_DESC: putPointer(&stmt.ipd); break;
    case SQL_ATTR_QUERY_TIMEOUT: put(stmt.queryTimeout); break;
    case SQL_ATTR_MAX_ROWS: put(stmt.maxRows); break;
    case SQL_ATTR_MAX_LENGTH: put(stmt.maxLength); break;
    case SQL_ATTR_ROW_ARRAY_SIZE:
    case SQL_ROWSET_SIZE:
    // Always 1, matching what setAttribute accepts or warns about.
    case SQL_ATTR_PARAMSET_SIZE: put(1); break;
    case SQL_ATTR_ROWS_FETCHED_PTR: putPointer(stmt.rowsFetchedPtr); break;
    case SQL_ATTR_ROW_STATUS_PTR: putPointer(stmt.rowStatusPtr); break;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: putPointer(stmt.bindOffsetPtr); break;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: putPointer(stmt.paramsProcessedPtr); break;
    case SQL_ATTR_PARAM_STATUS_PTR: putPointer(stmt.paramStatusPtr); break;
    case SQL_ATTR_CURSOR_TYPE: put(SQL_CURSOR_FORWARD_ONLY); break;
    case SQL_ATTR_CONCURRENCY: put(SQL_CONCUR_READ_ONLY); break;
    case SQL_ATTR_CURSOR_SCROLLABLE: put(SQL_NONSCROLLABLE); break;
    case SQL_ATTR_CURSOR_SENSITIVITY: put(SQL_INSENSITIVE); break;
    case SQL_ATTR_USE_BOOKMARKS: put(SQL_UB_OFF); break;
    case SQL_ATTR_ASYNC_ENABLE: put(SQL_ASYNC_ENABLE_OFF); break;
    case SQL_ATTR_RETRIEVE_DATA: put(SQL_RD_ON); break;
    case SQL_ATTR_ROW_BIND_TYPE: put(SQL_BIND_BY_COLUMN); break;
    case SQL_ATTR_PARAM_BIND_TYPE: put(SQL_PARAM_BIND_BY_COLUMN); break;
    case SQL_ATTR_NOSCAN: put(SQL_NOSCAN_OFF); break;
    case SQL_ATTR_METADATA_ID: put(SQL_FALSE); break;
    case SQL_ATTR_ENABLE_AUTO_IPD: put(SQL_FALSE); break;
    case SQL_ATTR_KEYSET_SIZE: put(0); break;
    case SQL_ATTR_SIMULATE_CURSOR: put(SQL_SC_UNIQUE); break;
    case SQL_ATTR_ROW_NUMBER:
        if (!stmt.onRow)
            throw OdbcError("24000", "Invalid cursor state: no current row");
        // rowsFetched counts from 1 since the last execute, so it is the number of the current
        // row. It is asked only when a row is current.
        put(stmt.rowsFetched);
        break;
    default:
        throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
    }
    return SQL_SUCCESS;
}

} // namespace bbodbc::statement
