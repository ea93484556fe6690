/*
 * Maps users' column declarations to the types shown to clients, and provides the SQLite collation
 * and functions that table checks call when values are written. fromDeclaration upper-cases a
 * declaration and classifies it by substring tests in a fixed order, using parseSize for the
 * parenthesised length and scale; userDeclaration first removes the storage-only markers. The
 * functions are registered per connection by registerStorageFunctions and must be registered
 * before any statement uses them. Each function reports a refused value as an SQLite error whose
 * text is marker, type and column, which the server maps to its own errors.
 */
#include "ColumnTypes.h"

#include "Lexer.h"
#include "broadbase/DateTimeText.h"
#include "broadbase/Decimal.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace broadbase::types {

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The length, or the precision and scale, in parentheses after a type name: (50) or (10,2).
void parseSize(const std::string& declared, long long& length, int& scale)
{
    // Only the first '(' is read. With no parenthesis, or no digits after it, length and scale
    // keep the caller's values: "DECIMAL(10, 2)" gives 10 and 2, "VARCHAR(x)" changes neither.
    const std::size_t open = declared.find('(');
    if (open == std::string::npos)
        return;
    const char* p = declared.c_str() + open + 1;
    char* end = nullptr;
    const long long first = std::strtoll(p, &end, 10);
    if (end == p)
        return;
    length = first;
    while (*end == ' ' || *end == '\t')
        ++end;
    // The scale is read without checking for digits, so "(10,)" sets scale 0.
    if (*end == ',')
        scale = static_cast<int>(std::strtol(end + 1, nullptr, 10));
}

// Compares stored decimal texts by value; anything that is not a number sorts after the numbers,
// byte by byte.
int compareDecimals(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const std::string_view textA(static_cast<const char*>(a), static_cast<std::size_t>(lengthA));
    const std::string_view textB(static_cast<const char*>(b), static_cast<std::size_t>(lengthB));
    const std::optional<Decimal> x = Decimal::parse(textA);
    const std::optional<Decimal> y = Decimal::parse(textB);
    // When only one side is a number, it sorts first. The byte comparison at the end keeps the
    // order total among texts that are not numbers.
    if (x && y)
        return Decimal::compare(*x, *y);
    if (x || y)
        return x ? -1 : 1;
    return textA.compare(textB);
}

// Makes the call fail with <marker><type>:<column>, which the server turns into its own error.
void fail(sqlite3_context* context, std::string_view marker, std::string_view type, const char* column)
{
    // column is null when the SQL argument is NULL, which leaves the part after the colon empty. A
    // length of -1 tells SQLite to read up to the terminating NUL.
    const std::string message = std::string(marker) + std::string(type) + ":" + (column ? column : "");
    sqlite3_result_error(context, message.c_str(), -1);
}

void failValue(sqlite3_context* context, std::string_view marker, int precision, int scale, const char* column)
{
    // For example, precision 10, scale 2 and column PRICE give BBRANGE:DECIMAL(10,2):PRICE.
    fail(context, marker, "DECIMAL(" + std::to_string(precision) + "," + std::to_string(scale) + ")", column);
}

// bb_decimal(value, precision, scale, column): the value as the column stores it, rounded half away
// from zero to the scale; an error for a value with too many digits before the point, no number
// (an infinity among them), or a binary fraction too coarse for the scale.
void decimalFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    const int precision = sqlite3_value_int(args[1]);
    const int scale = sqlite3_value_int(args[2]);
    const char* column = reinterpret_cast<const char*>(sqlite3_value_text(args[3]));
    std::optional<Decimal> value;
    // a binary fraction (computed, or given as one) in the digits that read back as it, all of them
    bool binary = false;
    // Blobs reach the default case and leave value empty, so they fail with ValueMarker, just as
    // an unparsable text does.
    switch (sqlite3_value_type(args[0])) {
    case SQLITE_NULL: sqlite3_result_null(context); return;
    case SQLITE_INTEGER: value = Decimal::fromInteger(sqlite3_value_int64(args[0])); break;
    case SQLITE_FLOAT:
        value = Decimal::fromDouble(sqlite3_value_double(args[0]));
        binary = true;
        break;
    case SQLITE_TEXT:
        value = Decimal::parse(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                                                static_cast<std::size_t>(sqlite3_value_bytes(args[0]))));
        break;
    default: break;
    }
    if (!value) {
        failValue(context, ValueMarker, precision, scale, column);
        return;
    }
    // The value is rounded before the digit count is checked, so the check applies to the stored
    // value. With DECIMAL(5,2), at most 3 digits may precede the point, so the integer 1234 fails
    // with RangeMarker.
    const Decimal stored = value->rounded(scale);
    if (stored.integerDigits() > precision - scale) {
        failValue(context, RangeMarker, precision, scale, column);
        return;
    }
    // Only input that arrived as a double can be inexact; integers and decimal texts already carry
    // their exact digits. Range is tested first, so a huge double reports out of range rather than
    // inexact.
    if (binary && !Decimal::carriesScale(sqlite3_value_double(args[0]), scale)) {
        failValue(context, InexactMarker, precision, scale, column);
        return;
    }
    const std::string text = stored.text();
    // SQLITE_TRANSIENT makes SQLite copy the text, because text is destroyed when the function
    // returns.
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// bb_integer(value, type, column): see IntegerFunction.
void integerFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // NULL, integers, texts and blobs are handed back unchanged for the column's other checks to
    // judge.
    if (sqlite3_value_type(args[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(context, args[0]);
        return;
    }
    const double value = sqlite3_value_double(args[0]);
    const std::string_view type(reinterpret_cast<const char*>(sqlite3_value_text(args[1])),
                                static_cast<std::size_t>(sqlite3_value_bytes(args[1])));
    const char* column = reinterpret_cast<const char*>(sqlite3_value_text(args[2]));
    // Any type text other than SMALLINT or INTEGER counts as BIGINT. All three kinds have a range,
    // so the dereference below always finds a value.
    const ColumnType::Kind kind = type == "SMALLINT" ? ColumnType::SmallInt
                                  : type == "INTEGER" ? ColumnType::Integer
                                                      : ColumnType::BigInt;
    const IntegerRange range = *integerRange(kind);
    // The tests run in this order: not finite (infinity or NaN), then out of range, then inexact.
    // For SMALLINT, -32768.5 lies below -32768 and fails with RangeMarker; for INTEGER,
    // 2147483648.0 reaches max + 1 and fails the same way.
    if (!std::isfinite(value))
        fail(context, ValueMarker, type, column);
    // the range's ends as doubles: BIGINT's highest rounds up to 2^63, itself beyond the range
    else if (value < static_cast<double>(range.min) || value >= static_cast<double>(range.max) + 1.0)
        fail(context, RangeMarker, type, column);
    else if (!Decimal::carriesScale(value, 0))
        fail(context, InexactMarker, type, column);
    else
        sqlite3_result_double(context, value);
}

// bb_datetime(value, type, column): true for NULL and for a text of the column's kind; an error
// otherwise. A DATE holds a date (a time of day after it is read as the driver reads it), a TIME a
// time, a TIMESTAMP either.
void dateTimeFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // NULL passes; rejecting it is left to NOT NULL.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 1);
        return;
    }
    const std::string_view type(reinterpret_cast<const char*>(sqlite3_value_text(args[1])),
                                static_cast<std::size_t>(sqlite3_value_bytes(args[1])));
    const char* column = reinterpret_cast<const char*>(sqlite3_value_text(args[2]));
    // Numbers and blobs skip parsing and fail with the form marker.
    std::string_view marker = DateFormMarker;
    if (sqlite3_value_type(args[0]) == SQLITE_TEXT) {
        const DateTimeReading reading = readDateTime(
            std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(args[0])),
                             static_cast<std::size_t>(sqlite3_value_bytes(args[0]))));
        if (reading.parts) {
            // Any type text other than DATE or TIME accepts any text that parsed. A date-only text
            // given for a TIME column has no time, so it fails as a form error.
            const bool fits = type == "DATE" ? reading.parts->hasDate
                                             : (type == "TIME" ? reading.parts->hasTime : true);
            if (fits) {
                sqlite3_result_int(context, 1);
                return;
            }
        } else if (reading.fault == DateTimeFault::Range) {
            marker = DateRangeMarker;
        }
    }
    fail(context, marker, type, column);
}

} // namespace

ColumnType fromDeclaration(std::string_view declared)
{
    ColumnType type;
    const std::string d = sql::upperCase(declared);
    long long size = -1;
    int scale = 0;
    parseSize(d, size, scale);
    // The order of the tests decides overlapping names. LONG/TEXT/CLOB come before CHAR, so LONG
    // VARCHAR is a long text. SMALLINT and BIGINT come before INT, which both contain.
    // TIMESTAMP/DATETIME come before DATE and TIME. A declaration that matches nothing becomes
    // Text of length 255.
    if (contains(d, "LONG") || contains(d, "TEXT") || contains(d, "CLOB")) {
        type.kind = ColumnType::LongText;
        type.length = 1073741823;
    } else if (contains(d, "CHAR")) {
        // The VAR test already covers VARYING. CHAR(10) is FixedText 10, VARCHAR(10) is Text 10,
        // and CHAR with no size is LongText.
        const bool fixed = !contains(d, "VAR") && !contains(d, "VARYING");
        type.kind = size > 0 ? (fixed ? ColumnType::FixedText : ColumnType::Text) : ColumnType::LongText;
        type.length = size > 0 ? size : 1073741823;
    } else if (contains(d, "SMALLINT")) {
        type = {ColumnType::SmallInt, 5, 0};
    } else if (contains(d, "BIGINT")) {
        type = {ColumnType::BigInt, 19, 0};
    } else if (contains(d, "INT")) {
        type = {ColumnType::Integer, 10, 0};
    } else if (contains(d, "REAL") || contains(d, "FLOA") || contains(d, "DOUB")) {
        type = {ColumnType::Real, 15, 0};
    } else if (contains(d, "NUM") || contains(d, "DEC")) {
        // NUMERIC(8,3) gives Numeric 8,3, while plain DECIMAL gives Decimal with MaxPrecision and
        // scale 0.
        type = {contains(d, "NUM") ? ColumnType::Numeric : ColumnType::Decimal, size > 0 ? size : Decimal::MaxPrecision,
                scale};
    } else if (contains(d, "BLOB") || contains(d, "BINARY") || contains(d, "RAW")) {
        type = {ColumnType::Binary, size > 0 ? size : 1073741823, 0};
    } else if (contains(d, "TIMESTAMP") || contains(d, "DATETIME")) {
        type = {ColumnType::Timestamp, 29, 9};
    } else if (contains(d, "DATE")) {
        type = {ColumnType::Date, 10, 0};
    } else if (contains(d, "TIME")) {
        type = {ColumnType::Time, 8, 0};
    } else {
        type = {ColumnType::Text, 255, 0};
    }
    return type;
}

std::string_view userDeclaration(std::string_view storageDeclaration)
{
    // Markers are tested in list order and each is removed at most once.
    for (std::string_view marker : {ExactTextMarker, KeyIntegerMarker, BinaryMarker}) {
        if (storageDeclaration.substr(0, marker.size()) == marker)
            storageDeclaration.remove_prefix(marker.size());
    }
    return storageDeclaration;
}

std::optional<IntegerRange> integerRange(ColumnType::Kind kind)
{
    switch (kind) {
    case ColumnType::SmallInt: return IntegerRange{-32768, 32767};
    // The LL suffix keeps the negated literal a long long.
    case ColumnType::Integer: return IntegerRange{-2147483648LL, 2147483647LL};
    case ColumnType::BigInt:
        return IntegerRange{std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
    default: return std::nullopt;
    }
}

const char* integerTypeName(ColumnType::Kind kind)
{
    // Every kind other than SmallInt and Integer is named BIGINT, so callers pass only kinds for
    // which integerRange returns a value.
    return kind == ColumnType::SmallInt ? "SMALLINT" : (kind == ColumnType::Integer ? "INTEGER" : "BIGINT");
}

std::string finiteCheck(std::string_view typeName, std::string_view column, std::string_view name)
{
    // The constraint is named after the ValueMarker message. SQLite then reports "CHECK constraint
    // failed: <name>", which the server's error mapping reads as an invalid number. For example,
    // INTEGER and column QTY give the name BBVALUE:INTEGER:QTY. name is inserted into the SQL as
    // given.
    const std::string value(name);
    // 9e999 reads as the infinity
    return " CONSTRAINT " + sql::quoteName(std::string(ValueMarker) + std::string(typeName) + ":" + std::string(column))
           + " CHECK (typeof(" + value + ") <> 'real' OR (" + value + " > -9e999 AND " + value + " < 9e999))";
}

void registerStorageFunctions(sqlite3* db)
{
    // The names are copied into std::string to get NUL-terminated text. DETERMINISTIC lets CHECK
    // constraints use the functions, and INNOCUOUS lets them run on connections whose schema is
    // not trusted. The argument counts, 4, 3 and 3, must match the calls that CREATE TABLE writes.
    const std::string collation(DecimalCollation);
    const std::string function(DecimalFunction);
    sqlite3_create_collation_v2(db, collation.c_str(), SQLITE_UTF8, nullptr, &compareDecimals, nullptr);
    sqlite3_create_function_v2(db, function.c_str(), 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, &decimalFunction, nullptr, nullptr, nullptr);
    const std::string integer(IntegerFunction);
    sqlite3_create_function_v2(db, integer.c_str(), 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, &integerFunction, nullptr, nullptr, nullptr);
    const std::string dateTime(DateTimeFunction);
    sqlite3_create_function_v2(db, dateTime.c_str(), 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, &dateTimeFunction, nullptr, nullptr, nullptr);
}

} // namespace broadbase::types
