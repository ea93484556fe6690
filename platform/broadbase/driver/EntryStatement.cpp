// Entry points: preparing and running statements, and describing their results.
#include "StatementOps.h"
#include "Text.h"

using namespace bbodbc;

namespace {

template <typename Name>
SQLRETURN describeColumn(Statement& s, SQLUSMALLINT number, SQLSMALLINT* dataType, SQLULEN* columnSize,
                         SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable, Name putName)
{
    // The column info comes from statement::column, and the SQL type, size and digits are derived
    // from its server type by sqlTypeOf. The name is written through the caller's putName, so the
    // ANSI and wide versions share the rest. Every output pointer is optional.
    const broadbase::ColumnInfo& info = statement::column(s, number);
    const statement::SqlType t = statement::sqlTypeOf(info.type);
    putName(info.name);
    if (dataType != nullptr)
        *dataType = t.type;
    if (columnSize != nullptr)
        *columnSize = t.columnSize;
    if (decimalDigits != nullptr)
        *decimalDigits = t.decimalDigits;
    if (nullable != nullptr)
        *nullable = info.nullable ? SQL_NULLABLE : SQL_NO_NULLS;
    return SQL_SUCCESS;
}

SQLRETURN columnAttribute(Statement& s, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text,
                          SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* numeric, bool wide)
{
    // A numeric attribute goes only to numeric, and a text attribute only to the text buffer. Wide
    // texts pass true, so bufferLength and length count bytes there.
    const std::variant<std::string, SQLLEN> value = statement::columnAttribute(s, number, field);
    if (const SQLLEN* n = std::get_if<SQLLEN>(&value)) {
        if (numeric != nullptr)
            *numeric = *n;
    } else if (wide) {
        text::putWide(s.diag, std::get<std::string>(value), text, bufferLength, length, true);
    } else {
        text::putAnsi(s.diag, std::get<std::string>(value), text, bufferLength, length);
    }
    return SQL_SUCCESS;
}

} // namespace

SQLRETURN SQL_API SQLPrepare(SQLHSTMT statementHandle, SQLCHAR* text, SQLINTEGER length)
{
    return withStatement(statementHandle, [&](Statement& s) {
        statement::prepare(s, text::fromAnsi(text, length));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT statementHandle, SQLWCHAR* text, SQLINTEGER length)
{
    return withStatement(statementHandle, [&](Statement& s) {
        statement::prepare(s, text::fromWide(text, length));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT statementHandle)
{
    return withStatement(statementHandle, [](Statement& s) { return statement::execute(s); });
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT statementHandle, SQLCHAR* text, SQLINTEGER length)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // Preparing and executing happen in one locked call. If prepare throws, execute never
        // runs, and execute's own return code is returned.
        statement::prepare(s, text::fromAnsi(text, length));
        return statement::execute(s);
    });
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT statementHandle, SQLWCHAR* text, SQLINTEGER length)
{
    return withStatement(statementHandle, [&](Statement& s) {
        statement::prepare(s, text::fromWide(text, length));
        return statement::execute(s);
    });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT statementHandle, SQLUSMALLINT number, SQLSMALLINT ioType,
                                   SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN, SQLSMALLINT, SQLPOINTER value,
                                   SQLLEN bufferLength, SQLLEN* indicator)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // The column size and decimal digits parameters are unnamed, so they never reach
        // statement::bindParameter.
        statement::bindParameter(s, number, ioType, cType, sqlType, value, bufferLength, indicator);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT statementHandle, SQLSMALLINT* count)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // Asking for the parameter count before anything is prepared is an error (HY010).
        if (!s.statement)
            throw OdbcError("HY010", "Function sequence error: no statement is prepared");
        if (count != nullptr)
            *count = static_cast<SQLSMALLINT>(s.statement->parameterCount());
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT statementHandle, SQLSMALLINT* count)
{
    return withStatement(statementHandle, [&](Statement& s) {
        if (count != nullptr)
            *count = static_cast<SQLSMALLINT>(s.statement ? s.statement->columnCount() : 0);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT statementHandle, SQLUSMALLINT number, SQLCHAR* name,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* nameLength, SQLSMALLINT* dataType,
                                 SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return withStatement(statementHandle, [&](Statement& s) {
        return describeColumn(s, number, dataType, columnSize, decimalDigits, nullable, [&](const std::string& n) {
            text::putAnsi(s.diag, n, name, bufferLength, nameLength);
        });
    });
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT statementHandle, SQLUSMALLINT number, SQLWCHAR* name,
                                  SQLSMALLINT bufferLength, SQLSMALLINT* nameLength, SQLSMALLINT* dataType,
                                  SQLULEN* columnSize, SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable)
{
    return withStatement(statementHandle, [&](Statement& s) {
        return describeColumn(s, number, dataType, columnSize, decimalDigits, nullable, [&](const std::string& n) {
            text::putWide(s.diag, n, name, bufferLength, nameLength, false);
        });
    });
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT statementHandle, SQLUSMALLINT number, SQLUSMALLINT field,
                                  SQLPOINTER text, SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* numeric)
{
    return withStatement(statementHandle, [&](Statement& s) {
        return columnAttribute(s, number, field, text, bufferLength, length, numeric, false);
    });
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT statementHandle, SQLUSMALLINT number, SQLUSMALLINT field,
                                   SQLPOINTER text, SQLSMALLINT bufferLength, SQLSMALLINT* length, SQLLEN* numeric)
{
    return withStatement(statementHandle, [&](Statement& s) {
        return columnAttribute(s, number, field, text, bufferLength, length, numeric, true);
    });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT statementHandle, SQLLEN* count)
{
    return withStatement(statementHandle, [&](Statement& s) {
        if (count != nullptr)
            *count = s.statement ? static_cast<SQLLEN>(s.statement->rowCount()) : -1;
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT statementHandle)
{
    return withStatement(statementHandle, [](Statement& s) {
        // SQLCloseCursor passes true to closeCursor, whereas SQLFreeStmt with SQL_CLOSE and
        // SQLMoreResults pass false.
        statement::closeCursor(s, true);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT statementHandle)
{
    // Every statement has one result at most.
    return withStatement(statementHandle, [](Statement& s) {
        // The cursor is closed first, and then SQL_NO_DATA is returned on every call.
        statement::closeCursor(s, false);
        return SQL_NO_DATA;
    });
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    // The value's length is ignored, and statement::setAttribute decides the return code.
    // SQLSetStmtAttrW behaves identically.
    return withStatement(statementHandle, [&](Statement& s) { return statement::setAttribute(s, attribute, value); });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return withStatement(statementHandle, [&](Statement& s) { return statement::setAttribute(s, attribute, value); });
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER* length)
{
    // The buffer length is unnamed and not passed on. The wide entry point below is identical, so
    // attribute texts are not converted to wide here.
    return withStatement(statementHandle,
                         [&](Statement& s) { return statement::getAttribute(s, attribute, value, length); });
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT statementHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                  SQLINTEGER* length)
{
    return withStatement(statementHandle,
                         [&](Statement& s) { return statement::getAttribute(s, attribute, value, length); });
}
