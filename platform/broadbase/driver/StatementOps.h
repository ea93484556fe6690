#pragma once

#include "Handles.h"

#include <string>
#include <variant>

namespace bbodbc::statement {

broadbase::Session& sessionOf(Statement& stmt);
void prepare(Statement& stmt, const std::string& text);
// Makes a result that the driver put together the statement's open cursor.
void showResult(Statement& stmt, std::unique_ptr<broadbase::Statement> result);
SQLRETURN execute(Statement& stmt);
SQLRETURN fetch(Statement& stmt);
SQLRETURN getData(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                  SQLLEN* indicator);
void bindColumn(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN bufferLength,
                SQLLEN* indicator);
void bindParameter(Statement& stmt, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType, SQLSMALLINT sqlType,
                   SQLPOINTER value, SQLLEN bufferLength, SQLLEN* indicator);
void closeCursor(Statement& stmt, bool mustBeOpen);
// Frees the statement handle itself (the caller holds the connection's lock).
void destroy(Statement* stmt);

// How a result column looks to an ODBC client.
struct SqlType {
    SQLSMALLINT type;
    SQLULEN columnSize;
    SQLSMALLINT decimalDigits;
    SQLLEN octetLength;
    SQLLEN displaySize;
    const char* typeName;
    bool isText;
    bool isNumber;
};
SqlType sqlTypeOf(const broadbase::ColumnType& type);
// The date and time types have one verbose type (SQL_DATETIME) and a code that tells them apart.
SQLSMALLINT verboseType(SQLSMALLINT concise);
SQLSMALLINT dateTimeCode(SQLSMALLINT concise);

// The column checked against the result's columns (numbered from 1).
const broadbase::ColumnInfo& column(Statement& stmt, SQLUSMALLINT number);
// A field of SQLColAttribute: a text or a number.
std::variant<std::string, SQLLEN> columnAttribute(Statement& stmt, SQLUSMALLINT number, SQLUSMALLINT field);

SQLRETURN setAttribute(Statement& stmt, SQLINTEGER attribute, SQLPOINTER value);
SQLRETURN getAttribute(Statement& stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length);

} // namespace bbodbc::statement
