// Entry points: reading results.
#include "StatementOps.h"

using namespace bbodbc;

SQLRETURN SQL_API SQLBindCol(SQLHSTMT statementHandle, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                             SQLLEN bufferLength, SQLLEN* indicator)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // The binding is stored by statement::bindColumn. This call succeeds unless that function
        // throws.
        statement::bindColumn(s, column, cType, target, bufferLength, indicator);
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT statementHandle)
{
    return withStatement(statementHandle, [](Statement& s) { return statement::fetch(s); });
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT statementHandle, SQLSMALLINT orientation, SQLLEN)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // Only SQL_FETCH_NEXT is accepted, and the offset parameter is ignored. Any other
        // orientation fails with HY106 before any fetch is done.
        if (orientation != SQL_FETCH_NEXT)
            throw OdbcError("HY106", "Fetch type out of range: cursors are forward-only");
        return statement::fetch(s);
    });
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT statementHandle, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                             SQLLEN bufferLength, SQLLEN* indicator)
{
    return withStatement(statementHandle, [&](Statement& s) {
        // Unlike SQLBindCol, the return code of statement::getData is passed straight through.
        return statement::getData(s, column, cType, target, bufferLength, indicator);
    });
}
