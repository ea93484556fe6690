#include "CatalogOps.h"

#include "StatementOps.h"

#include "broadbase/Names.h"

#include <algorithm>
#include <cctype>
#include "broadbase/Decimal.h"

namespace bbodbc::catalog {

namespace {

using broadbase::CatalogObject;
using broadbase::ColumnInfo;
using broadbase::ColumnType;
using broadbase::ResultRow;
using broadbase::ResultValue;

// Type of every name column in these result sets: text up to 128 characters.
constexpr ColumnType NameType{ColumnType::Text, 128, 0};
constexpr ColumnType SmallIntType{ColumnType::SmallInt, 5, 0};
constexpr ColumnType IntegerType{ColumnType::Integer, 10, 0};

// The second and third ColumnInfo fields stay value-initialised; nullable defaults to true, so a
// column is non-null only where a caller passes false.
ColumnInfo resultColumn(const char* name, ColumnType type, bool nullable = true)
{
    return ColumnInfo{name, {}, {}, type, nullable};
}

ResultValue none()
{
    return ResultValue();
}

ResultValue number(long long n)
{
    return ResultValue(n);
}

// Dictionary views report as SYSTEM TABLE, views as VIEW, and every other kind as TABLE; tables
// sorts on this string, which gives the order SYSTEM TABLE, TABLE, VIEW.
const char* typeName(CatalogObject::Kind kind)
{
    switch (kind) {
    case CatalogObject::View: return "VIEW";
    case CatalogObject::DictionaryView: return "SYSTEM TABLE";
    default: return "TABLE";
    }
}

// The table types of SQLTables' list: 'TABLE','VIEW' or TABLE, VIEW; nothing means every type.
bool typeListed(const Argument& list, std::string_view type)
{
    // A null, empty or lone % list accepts every type.
    if (!list || list->empty() || *list == "%")
        return true;
    std::size_t pos = 0;
    // The test is <= so that an item after a trailing comma is still read; after the last item
    // comma equals size and pos becomes size + 1, which ends the loop. Example: "'TABLE', 'VIEW'"
    // gives the items "'TABLE'" and " 'VIEW'", which trim to TABLE and VIEW.
    while (pos <= list->size()) {
        std::size_t comma = list->find(',', pos);
        if (comma == std::string::npos)
            comma = list->size();
        std::string_view item(list->data() + pos, comma - pos);
        // Spaces and single quotes are stripped from both ends in any mix, so quoted and unquoted
        // lists compare alike.
        while (!item.empty() && (item.front() == ' ' || item.front() == '\''))
            item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\''))
            item.remove_suffix(1);
        // Case-blind, so 'view' matches VIEW.
        if (broadbase::equalsNoCase(item, type))
            return true;
        pos = comma + 1;
    }
    return false;
}

// A null pattern matches every name; a present one, even empty, goes through matches, where an
// empty pattern matches only an empty name.
bool matchesArgument(const Argument& pattern, std::string_view name)
{
    return !pattern || matches(*pattern, name);
}

// No object lies in a catalog: a catalog name other than an empty one or % finds nothing.
bool anyCatalog(const Argument& catalog)
{
    return !catalog || catalog->empty() || *catalog == "%";
}

// Compares by upperAscii of each character, so "abc" and "ABC" sort as equal, and a prefix sorts
// before the longer name.
bool sortedBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return broadbase::upperAscii(x) < broadbase::upperAscii(y); });
}

// The order of catalogue rows within a type: by schema, then by name.
bool bySchemaAndName(const CatalogObject& a, const CatalogObject& b)
{
    // Schemas that differ only in case count as equal here, so their objects are then ordered by
    // name alone.
    if (!broadbase::equalsNoCase(a.schema, b.schema))
        return sortedBefore(a.schema, b.schema);
    return sortedBefore(a.name, b.name);
}

} // namespace

// starP is the pattern position just after the last % seen and starN the name position that % was
// last tried from. On a mismatch the % absorbs one more name character and matching resumes from
// starP. Example: pattern "a%c", name "abc": a matches, % sets starP 2 and starN 1, c fails
// against b, then p 2 and n 2 match c, and the pattern is used up.
bool matches(std::string_view pattern, std::string_view name)
{
    // Backtracking over the last %, which is linear for the patterns clients send.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // A % first absorbs nothing; the characters it covers are added only by backtracking.
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            // A backslash escapes only when a character follows it; a trailing backslash is
            // compared as a literal backslash.
            const bool escaped = pattern[p] == '\\' && p + 1 < pattern.size();
            const char c = escaped ? pattern[p + 1] : pattern[p];
            // An unescaped _ matches any one character; \_ matches only an underscore, compared
            // case-blind like any other literal.
            if ((!escaped && c == '_') || broadbase::upperAscii(c) == broadbase::upperAscii(name[n])) {
                p += escaped ? 2 : 1;
                ++n;
                continue;
            }
        }
        // With no earlier % to fall back on, a mismatch is final.
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        n = ++starN;
    }
    // Once the name is used up, only trailing % may remain: "ab%" matches "ab" but "ab_" does not.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

void tables(Statement& stmt, const Argument& catalog, const Argument& schema, const Argument& table,
            const Argument& tableTypes)
{
    broadbase::Session& session = statement::sessionOf(stmt);
    std::vector<ColumnInfo> columns = {resultColumn("TABLE_CAT", NameType), resultColumn("TABLE_SCHEM", NameType),
                                       resultColumn("TABLE_NAME", NameType), resultColumn("TABLE_TYPE", NameType),
                                       resultColumn("REMARKS", {ColumnType::Text, 254, 0})};
    std::vector<ResultRow> rows;
    // True only for an argument that is present and empty; a null argument does not count, so the
    // three listing cases below need empty strings, not omitted arguments.
    const auto empty = [](const Argument& a) { return a && a->empty(); };
    // Listing catalogs yields a result with its columns but no rows.
    if (catalog && *catalog == "%" && empty(schema) && empty(table)) {
        // the list of catalogs: there are none
    } else if (schema && *schema == "%" && empty(catalog) && empty(table)) {
        // One row for each schema, with only TABLE_SCHEM filled.
        for (const std::string& name : session.schemas())
            rows.push_back({none(), name, none(), none(), none()});
    } else if (tableTypes && *tableTypes == "%" && empty(catalog) && empty(schema) && empty(table)) {
        // The three type names that typeName can produce, in their sorted order.
        for (const char* type : {"SYSTEM TABLE", "TABLE", "VIEW"})
            rows.push_back({none(), none(), none(), std::string(type), none()});
    } else if (anyCatalog(catalog)) {
        std::vector<CatalogObject> objects = session.objects();
        // Sorts on the type name string first, so rows come grouped by type, each group ordered by
        // schema and then name.
        std::sort(objects.begin(), objects.end(), [](const CatalogObject& a, const CatalogObject& b) {
            const std::string_view ta = typeName(a.kind), tb = typeName(b.kind);
            return ta != tb ? ta < tb : bySchemaAndName(a, b);
        });
        for (const CatalogObject& object : objects) {
            // An object is listed only if schema, name and type all pass; a null tableTypes
            // accepts every type.
            if (matchesArgument(schema, object.schema) && matchesArgument(table, object.name)
                && typeListed(tableTypes, typeName(object.kind)))
                rows.push_back({none(), object.schema, object.name, std::string(typeName(object.kind)), none()});
        }
    }
    // Called on every path, so an empty answer still leaves an open cursor with the full column
    // list.
    statement::showResult(stmt, session.result(std::move(columns), rows));
}

void columns(Statement& stmt, const Argument& catalog, const Argument& schema, const Argument& table,
             const Argument& column)
{
    broadbase::Session& session = statement::sessionOf(stmt);
    std::vector<ColumnInfo> columns = {
        resultColumn("TABLE_CAT", NameType),           resultColumn("TABLE_SCHEM", NameType),
        resultColumn("TABLE_NAME", NameType, false),   resultColumn("COLUMN_NAME", NameType, false),
        resultColumn("DATA_TYPE", SmallIntType, false), resultColumn("TYPE_NAME", NameType, false),
        resultColumn("COLUMN_SIZE", IntegerType),      resultColumn("BUFFER_LENGTH", IntegerType),
        resultColumn("DECIMAL_DIGITS", SmallIntType),  resultColumn("NUM_PREC_RADIX", SmallIntType),
        resultColumn("NULLABLE", SmallIntType, false), resultColumn("REMARKS", {ColumnType::Text, 254, 0}),
        resultColumn("COLUMN_DEF", {ColumnType::Text, 254, 0}), resultColumn("SQL_DATA_TYPE", SmallIntType, false),
        resultColumn("SQL_DATETIME_SUB", SmallIntType), resultColumn("CHAR_OCTET_LENGTH", IntegerType),
        resultColumn("ORDINAL_POSITION", IntegerType, false), resultColumn("IS_NULLABLE", {ColumnType::Text, 3, 0})};
    std::vector<ResultRow> rows;
    // Objects come sorted by schema and name; the columns of each keep the order session.columns
    // returns, and ORDINAL_POSITION is taken from c.ordinal.
    if (anyCatalog(catalog)) {
        std::vector<CatalogObject> objects = session.objects();
        std::sort(objects.begin(), objects.end(), bySchemaAndName);
        for (const CatalogObject& object : objects) {
            if (!matchesArgument(schema, object.schema) || !matchesArgument(table, object.name))
                continue;
            for (const broadbase::CatalogColumn& c : session.columns(object)) {
                if (!matchesArgument(column, c.name))
                    continue;
                const statement::SqlType t = statement::sqlTypeOf(c.type);
                // A non-zero dateTimeCode marks a date or time type; it also fills
                // SQL_DATETIME_SUB below.
                const bool dateTime = statement::dateTimeCode(t.type) != 0;
                // DECIMAL_DIGITS is set for numbers and date/time types and null otherwise;
                // NUM_PREC_RADIX is 10 only for numbers, and CHAR_OCTET_LENGTH is set only for
                // text.
                const bool exactDigits = t.isNumber || dateTime;
                // The 18 values must stay in the same order as the 18 declared columns; REMARKS is
                // always null, and COLUMN_DEF is null when the column has no default.
                rows.push_back({none(), object.schema, object.name, c.name, number(t.type), std::string(t.typeName),
                                number(static_cast<long long>(t.columnSize)), number(t.octetLength),
                                exactDigits ? number(t.decimalDigits) : none(), t.isNumber ? number(10) : none(),
                                number(c.nullable ? SQL_NULLABLE : SQL_NO_NULLS), none(),
                                c.defaultValue ? ResultValue(*c.defaultValue) : none(),
                                number(statement::verboseType(t.type)),
                                dateTime ? number(statement::dateTimeCode(t.type)) : none(),
                                t.isText ? number(t.octetLength) : none(), number(c.ordinal),
                                std::string(c.nullable ? "YES" : "NO")});
            }
        }
    }
    statement::showResult(stmt, session.result(std::move(columns), rows));
}

void typeInfo(Statement& stmt, SQLSMALLINT dataType)
{
    broadbase::Session& session = statement::sessionOf(stmt);
    std::vector<ColumnInfo> columns = {
        resultColumn("TYPE_NAME", NameType, false),     resultColumn("DATA_TYPE", SmallIntType, false),
        resultColumn("COLUMN_SIZE", IntegerType),       resultColumn("LITERAL_PREFIX", NameType),
        resultColumn("LITERAL_SUFFIX", NameType),       resultColumn("CREATE_PARAMS", NameType),
        resultColumn("NULLABLE", SmallIntType, false),  resultColumn("CASE_SENSITIVE", SmallIntType, false),
        resultColumn("SEARCHABLE", SmallIntType, false), resultColumn("UNSIGNED_ATTRIBUTE", SmallIntType),
        resultColumn("FIXED_PREC_SCALE", SmallIntType, false), resultColumn("AUTO_UNIQUE_VALUE", SmallIntType),
        resultColumn("LOCAL_TYPE_NAME", NameType),      resultColumn("MINIMUM_SCALE", SmallIntType),
        resultColumn("MAXIMUM_SCALE", SmallIntType),    resultColumn("SQL_DATA_TYPE", SmallIntType, false),
        resultColumn("SQL_DATETIME_SUB", SmallIntType), resultColumn("NUM_PREC_RADIX", IntegerType),
        resultColumn("INTERVAL_PRECISION", SmallIntType)};
    // The types the server has, each once, as a user declares them.
    struct Type {
        // The server's own column type, from which statement::sqlTypeOf derives the ODBC type
        // code, size and flags.
        ColumnType type;
        const char* name;
        // CREATE_PARAMS text, or null for types taking no declared parameters.
        const char* createParams;
    };
    constexpr long long MaxLength = 999999999; // the longest declared length
    // Rows are emitted in the order of this array.
    const Type types[] = {
        {{ColumnType::BigInt, 19, 0}, "BIGINT", nullptr},
        {{ColumnType::Binary, 1073741823, 0}, "VARBINARY", nullptr},
        {{ColumnType::LongText, 1073741823, 0}, "LONG VARCHAR", nullptr},
        {{ColumnType::FixedText, MaxLength, 0}, "CHAR", "length"},
        {{ColumnType::Numeric, broadbase::Decimal::MaxPrecision, 0}, "NUMERIC", "precision,scale"},
        {{ColumnType::Decimal, broadbase::Decimal::MaxPrecision, 0}, "DECIMAL", "precision,scale"},
        {{ColumnType::Integer, 10, 0}, "INTEGER", nullptr},
        {{ColumnType::SmallInt, 5, 0}, "SMALLINT", nullptr},
        {{ColumnType::Real, 15, 0}, "DOUBLE", nullptr},
        {{ColumnType::Text, MaxLength, 0}, "VARCHAR", "length"},
        {{ColumnType::Date, 10, 0}, "DATE", nullptr},
        {{ColumnType::Time, 8, 0}, "TIME", nullptr},
        {{ColumnType::Timestamp, 29, 9}, "TIMESTAMP", nullptr},
    };
    std::vector<ResultRow> rows;
    for (const Type& type : types) {
        const statement::SqlType t = statement::sqlTypeOf(type.type);
        // SQL_ALL_TYPES keeps every entry; any other code keeps each entry whose mapped ODBC type
        // equals it, and a code with no entry gives an empty result.
        if (dataType != SQL_ALL_TYPES && dataType != t.type)
            continue;
        // Text and date/time literals are quoted, so LITERAL_PREFIX and LITERAL_SUFFIX are both a
        // single quote; other types leave them null.
        const bool quoted = t.isText || statement::dateTimeCode(t.type) != 0;
        const bool exact = type.type.kind == ColumnType::Decimal || type.type.kind == ColumnType::Numeric;
        // Real is a number but neither exact nor integral, so its MINIMUM_SCALE and MAXIMUM_SCALE
        // stay null.
        const bool integral = t.isNumber && !exact && type.type.kind != ColumnType::Real;
        // CASE_SENSITIVE is true only for text; LONG VARCHAR and VARBINARY are searchable only
        // with LIKE, every other type fully; UNSIGNED_ATTRIBUTE and AUTO_UNIQUE_VALUE are false
        // for numbers and null otherwise. Scales run from 0 to Decimal::MaxPrecision for exact
        // types, are 0 for integral types, and run from 0 to 9 for TIMESTAMP.
        rows.push_back({std::string(type.name), number(t.type), number(static_cast<long long>(t.columnSize)),
                        quoted ? ResultValue(std::string("'")) : none(),
                        quoted ? ResultValue(std::string("'")) : none(),
                        type.createParams ? ResultValue(std::string(type.createParams)) : none(), number(SQL_NULLABLE),
                        number(t.isText ? SQL_TRUE : SQL_FALSE),
                        number(t.type == SQL_LONGVARCHAR || t.type == SQL_VARBINARY ? SQL_PRED_CHAR
                                                                                     : SQL_SEARCHABLE),
                        t.isNumber ? number(SQL_FALSE) : none(), number(SQL_FALSE),
                        t.isNumber ? number(SQL_FALSE) : none(), none(),
                        exact || integral || type.type.kind == ColumnType::Timestamp ? number(0) : none(),
                        exact ? number(broadbase::Decimal::MaxPrecision)
                              : integral ? number(0)
                              : type.type.kind == ColumnType::Timestamp ? number(9)
                                                                       : none(),
                        number(statement::verboseType(t.type)),
                        statement::dateTimeCode(t.type) != 0 ? number(statement::dateTimeCode(t.type)) : none(),
                        t.isNumber ? number(10) : none(), none()});
    }
    statement::showResult(stmt, session.result(std::move(columns), rows));
}

} // namespace bbodbc::catalog
