/*
 * The data sources are listed through a private ODBC 3 environment, which its Handle frees on
 * every return, and a sorted list of names is built from them.
 */
#include "ado/DataSources.h"

#include "Odbc.h"

#include <algorithm>
#include <array>

namespace ado {

QList<DataSource> dataSources()
{
    QList<DataSource> result;
    SQLHENV env = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return result;
    const detail::Handle owner(SQL_HANDLE_ENV, env);
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        return result;

    std::array<SQLCHAR, 1024> name{};
    std::array<SQLCHAR, 1024> description{};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The loop stops at the first call that does not succeed, whether that is the end of the list
    // or a failure.
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                        &nameLength, description.data(),
                                        static_cast<SQLSMALLINT>(description.size()), &descriptionLength))) {
        direction = SQL_FETCH_NEXT;
        // A length past the buffer means the text was cut to the buffer.
        const auto cut = [](const std::array<SQLCHAR, 1024>& text, SQLSMALLINT length) {
            // The reported length is clamped to 0..1023, leaving the buffer's last byte for the
            // terminator: a 1500-byte name keeps its first 1023 bytes.
            const qsizetype size = qBound<qsizetype>(0, qsizetype(length), qsizetype(text.size()) - 1);
            return QString::fromUtf8(reinterpret_cast<const char*>(text.data()), size);
        };
        result.append(DataSource{cut(name, nameLength), cut(description, descriptionLength)});
    }
    return result;
}

QStringList dataSourceNames()
{
    QStringList names;
    for (const DataSource& source : dataSources()) {
        // Names made only of blanks are left out; the rest are kept untrimmed.
        if (!source.name.trimmed().isEmpty())
            names << source.name;
    }
    // A stable sort keeps names that are equal apart from case in the driver manager's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

} // namespace ado
