// Entry points: the catalogue functions.
#include "CatalogOps.h"
#include "Text.h"

using namespace bbodbc;

namespace {

// Turns an ANSI catalogue argument into a catalog::Argument. A null pointer becomes std::nullopt
// rather than an empty text, so the catalogue function can tell an argument left out from one
// given as "".
catalog::Argument argument(const SQLCHAR* text, SQLSMALLINT length)
{
    if (text == nullptr)
        return std::nullopt;
    return text::fromAnsi(text, length);
}

// Wide counterpart of the ANSI overload. It applies the same null rule and converts the text with
// text::fromWide.
catalog::Argument argument(const SQLWCHAR* text, SQLSMALLINT length)
{
    if (text == nullptr)
        return std::nullopt;
    return text::fromWide(text, length);
}

using Search = void (*)(Statement&, const catalog::Argument&, const catalog::Argument&, const catalog::Argument&,
                        const catalog::Argument&);

// SQLTables and SQLColumns: a catalog, a schema, a table and one more argument, ANSI or wide.
template <typename Char>
SQLRETURN search(SQLHSTMT statementHandle, Search work, Char* a, SQLSMALLINT aLength, Char* b, SQLSMALLINT bLength,
                 Char* c, SQLSMALLINT cLength, Char* d, SQLSMALLINT dLength)
{
    // The work function returns nothing, so a call that does not throw always reports SQL_SUCCESS.
    // Any failure has to leave catalog::tables or catalog::columns as an exception. The four
    // arguments are converted inside the lambda, after withStatement has resolved the handle.
    return withStatement(statementHandle, [&](Statement& s) {
        work(s, argument(a, aLength), argument(b, bLength), argument(c, cLength), argument(d, dLength));
        return SQL_SUCCESS;
    });
}

} // namespace

SQLRETURN SQL_API SQLTables(SQLHSTMT statementHandle, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                            SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* types,
                            SQLSMALLINT typesLength)
{
    // The fourth argument here is the list of table types, and it reaches catalog::tables in the
    // same form as the catalog, schema and table.
    return search(statementHandle, &catalog::tables, catalog, catalogLength, schema, schemaLength, table, tableLength,
                  types, typesLength);
}

SQLRETURN SQL_API SQLTablesW(SQLHSTMT statementHandle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                             SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                             SQLWCHAR* types, SQLSMALLINT typesLength)
{
    // Char is deduced as SQLWCHAR, so the search template picks the wide argument overload for all
    // four texts.
    return search(statementHandle, &catalog::tables, catalog, catalogLength, schema, schemaLength, table, tableLength,
                  types, typesLength);
}

SQLRETURN SQL_API SQLColumns(SQLHSTMT statementHandle, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                             SQLSMALLINT schemaLength, SQLCHAR* table, SQLSMALLINT tableLength, SQLCHAR* column,
                             SQLSMALLINT columnLength)
{
    return search(statementHandle, &catalog::columns, catalog, catalogLength, schema, schemaLength, table,
                  tableLength, column, columnLength);
}

SQLRETURN SQL_API SQLColumnsW(SQLHSTMT statementHandle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                              SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                              SQLWCHAR* column, SQLSMALLINT columnLength)
{
    // The fourth argument is the column name. It goes to catalog::columns in the same place as the
    // table types in SQLTables.
    return search(statementHandle, &catalog::columns, catalog, catalogLength, schema, schemaLength, table,
                  tableLength, column, columnLength);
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
    // There is no text to convert, so the wide entry point forwards unchanged to the ANSI one.
    return SQLGetTypeInfo(statementHandle, dataType);
}
