// Entry points: the catalogue functions.
#include "CatalogOps.h"
#include "Text.h"

using namespace bbodbc;

namespace {

catalog::Argument argument(const SQLCHAR* text, SQLSMALLINT length)
{
    if (text == nullptr)
        return std::nullopt;
    return text::fromAnsi(text, length);
}

catalog::Argument argument(const SQLWCHAR* text, SQLSMALLINT length)
{
    if (text == nullptr)
        return std::nullopt;
    return text::fromWide(text, length);
}

} // namespace

SQLRETURN SQL_API SQLTables(SQLHSTMT statementHandle, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types,
                            SQLSMALLINT typesLength)
{
    return withStatement(statementHandle, [&](Statement& s) {
        catalog::tables(s, argument(catalog, catalogLength), argument(schema, schemaLength),
                        argument(table, tableLength), argument(types, typesLength));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLTablesW(SQLHSTMT statementHandle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                             SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                             SQLWCHAR* types, SQLSMALLINT typesLength)
{
    return withStatement(statementHandle, [&](Statement& s) {
        catalog::tables(s, argument(catalog, catalogLength), argument(schema, schemaLength),
                        argument(table, tableLength), argument(types, typesLength));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT statementHandle, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                             SQLSMALLINT columnLength)
{
    return withStatement(statementHandle, [&](Statement& s) {
        catalog::columns(s, argument(catalog, catalogLength), argument(schema, schemaLength),
                         argument(table, tableLength), argument(column, columnLength));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT statementHandle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                              SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                              SQLWCHAR* column, SQLSMALLINT columnLength)
{
    return withStatement(statementHandle, [&](Statement& s) {
        catalog::columns(s, argument(catalog, catalogLength), argument(schema, schemaLength),
                         argument(table, tableLength), argument(column, columnLength));
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT statementHandle, SQLSMALLINT dataType)
{
    return withStatement(statementHandle, [&](Statement& s) {
        catalog::typeInfo(s, dataType);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT statementHandle, SQLSMALLINT dataType)
{
    return SQLGetTypeInfo(statementHandle, dataType);
}
