/*
 * Moves values across the ODBC boundary for a statement. getValue reads a column of the current
 * row into an application buffer of the requested C type, and bindParameters turns each bound
 * parameter buffer into a text, blob, integer, real or null binding on the underlying
 * broadbase::Statement. Character targets go through putCharacters to putBytes or putWideText, and
 * every other C type goes through putOther to the numeric, binary and date converters. Piecewise
 * reads keep their progress in the Statement's piece fields between calls. Errors are thrown as
 * OdbcError with their SQLSTATE, while truncation and fraction loss become warnings in the
 * statement's diagnostics.
 */
#include "Values.h"

#include "DateTimes.h"
#include "Text.h"

#include "broadbase/Decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace bbodbc::values {

namespace {

using broadbase::ColumnType;
using broadbase::Decimal;
using broadbase::ValueType;

[[noreturn]] void outOfRange()
{
    throw OdbcError("22003", "Numeric value out of range");
}

// Copies bytes [offset, end) of value into the target, leaving room for a terminator of termSize
// bytes; unit: the size of one character (a wide buffer takes whole characters only). The first
// uncut bytes of the value must fit whole (a number's whole part), else nothing is copied (22003).
SQLRETURN putBytes(Diagnostics& diag, std::string_view value, std::size_t* offset, SQLPOINTER target,
                   SQLLEN bufferLength, SQLLEN* indicator, std::size_t termSize, std::size_t unit, bool& complete,
                   std::size_t uncut = 0)
{
    // The indicator gets the bytes still left from the offset rather than the bytes copied, and it
    // is set before any buffer check.
    const std::size_t start = offset ? *offset : 0;
    const std::size_t remaining = value.size() - start;
    if (indicator != nullptr)
        *indicator = static_cast<SQLLEN>(remaining);
    complete = true;
    if (target == nullptr)
        return SQL_SUCCESS;
    if (bufferLength < 0)
        throw OdbcError("HY090", "Invalid string or buffer length");
    std::size_t capacity = static_cast<std::size_t>(bufferLength);
    // Only the first piece is checked: its whole part must fit beside the terminator, else 22003
    // is thrown and nothing is written. For "123.45" uncut is 3, so a 3-byte buffer (room for 2
    // plus the NUL) throws, while a 4-byte one gets "123" and 01004.
    if (start == 0 && uncut > 0 && (capacity < termSize || uncut > capacity - termSize))
        outOfRange();
    // A buffer too small even for the terminator gets nothing; this counts as a truncation only
    // when bytes remain.
    if (capacity < termSize) {
        if (remaining > 0) {
            text::warnTruncated(diag);
            complete = false;
            return SQL_SUCCESS_WITH_INFO;
        }
        return SQL_SUCCESS;
    }
    // The room left after the terminator is rounded down to whole characters. For example, "12345"
    // into 4 bytes with a 1-byte terminator copies "123", moves the offset to 3 and warns; the
    // next call reports 2 and copies "45".
    capacity = ((capacity - termSize) / unit) * unit;
    const std::size_t n = std::min(remaining, capacity);
    std::memcpy(target, value.data() + start, n);
    std::memset(static_cast<char*>(target) + n, 0, termSize);
    if (n < remaining) {
        if (offset)
            *offset += n;
        text::warnTruncated(diag);
        complete = false;
        return SQL_SUCCESS_WITH_INFO;
    }
    if (offset)
        *offset = value.size();
    return SQL_SUCCESS;
}

// The same for a text in a wide buffer: the UTF-8 text from *piece on (from its start when piece is
// null) goes out as UTF-16 straight into the target, whole characters of it up to the last unit
// before the terminator (a surrogate pair may be cut between its halves). The lengths count bytes of
// UTF-16; the first uncutUnits units must fit whole.
SQLRETURN putWideText(Diagnostics& diag, std::string_view utf8, text::Utf16Position* piece, SQLPOINTER target,
                      SQLLEN bufferLength, SQLLEN* indicator, bool& complete, std::size_t uncutUnits = 0)
{
    constexpr std::size_t unit = sizeof(SQLWCHAR);
    text::Utf16Position whole;
    // Without piece, the text is written from its start and the advanced position is discarded.
    text::Utf16Position& position = piece != nullptr ? *piece : whole;
    complete = true;
    const std::size_t capacity = bufferLength < 0 ? 0 : static_cast<std::size_t>(bufferLength);
    // The whole-part check applies only to the first piece, and it needs room for uncutUnits units
    // plus one terminator unit.
    const bool roomForAllUncut = !position.atStart() || uncutUnits == 0
                                 || (capacity >= unit && uncutUnits <= (capacity - unit) / unit);
    // Every case that writes no units takes this path, which reports the remaining length in bytes
    // before anything else. A null target only measures, and a buffer smaller than one SQLWCHAR
    // warns only if units remain.
    if (target == nullptr || bufferLength < 0 || !roomForAllUncut || capacity < unit) {
        const std::size_t remaining = text::utf16Length(utf8, position);
        if (indicator != nullptr)
            *indicator = static_cast<SQLLEN>(remaining * unit);
        if (target == nullptr)
            return SQL_SUCCESS;
        if (bufferLength < 0)
            throw OdbcError("HY090", "Invalid string or buffer length");
        if (!roomForAllUncut)
            outOfRange();
        if (remaining == 0)
            return SQL_SUCCESS;
        text::warnTruncated(diag);
        complete = false;
        return SQL_SUCCESS_WITH_INFO;
    }
    auto* out = static_cast<char*>(target);
    // The room in units is what is left after the terminator unit: 10 bytes give 4 units, and 9
    // bytes give 3.
    const std::size_t written = text::putUtf16(utf8, position, out, (capacity - unit) / unit);
    std::memset(out + written * unit, 0, unit);
    // The value counts as cut when bytes remain or a low half is still pending.
    const bool cut = position.at < utf8.size() || position.lowHalf != 0;
    if (indicator != nullptr)
        *indicator = static_cast<SQLLEN>((written + (cut ? text::utf16Length(utf8, position) : 0)) * unit);
    if (!cut)
        return SQL_SUCCESS;
    text::warnTruncated(diag);
    complete = false;
    return SQL_SUCCESS_WITH_INFO;
}

std::string_view trim(std::string_view s)
{
    // Only spaces and tabs are trimmed, at both ends.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void invalidCharacterValue()
{
    throw OdbcError("22018", "Invalid character value for cast specification");
}

// A value of the current row as a number; texts must hold a number and nothing else.
double asDouble(broadbase::Statement& s, int col)
{
    switch (s.type(col)) {
    case ValueType::Integer: return static_cast<double>(s.integer(col));
    case ValueType::Real: return s.real(col);
    default: break;
    }
    // Any other value is taken as text, trimmed, and must parse as a number; an empty text is
    // 22018.
    const std::string text(trim(s.text(col)));
    if (text.empty())
        invalidCharacterValue();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Characters left after the number make the whole text invalid (22018).
    if (*end != '\0')
        invalidCharacterValue();
    // Overflow to infinity is 22003, while an ERANGE underflow returns strtod's small result as it
    // is.
    if (errno == ERANGE && std::isinf(value))
        outOfRange();
    return value;
}

bool isExact(const ColumnType& type)
{
    return type.kind == ColumnType::Decimal || type.kind == ColumnType::Numeric;
}

// A value of the current row as an exact number; texts must hold a number and nothing else.
Decimal asDecimal(broadbase::Statement& s, int col)
{
    std::optional<Decimal> value;
    switch (s.type(col)) {
    // An integer converts directly; a real or a text that fails to convert is 22018.
    case ValueType::Integer: return Decimal::fromInteger(s.integer(col));
    case ValueType::Real: value = Decimal::fromDouble(s.real(col)); break;
    default: value = Decimal::parse(s.text(col)); break;
    }
    if (!value)
        invalidCharacterValue();
    return *value;
}

// The text of a value: an exact number that the storage holds as a number (tables made before
// exact numbers were kept as texts) is written out in plain digits, to the column's scale at least.
std::string_view textOf(broadbase::Statement& s, int col, ValueType type, std::string& storage)
{
    // Texts, NULLs and values in columns that are not DECIMAL or NUMERIC keep their own text.
    if (type == ValueType::Text || type == ValueType::Null || !isExact(s.column(col).type))
        return s.text(col, type);
    const Decimal value = asDecimal(s, col);
    // The built text lives in storage, so the returned view is valid only while the caller's
    // storage string is unchanged.
    storage = value.rounded(std::max(value.scale(), s.column(col).type.scale)).text();
    return storage;
}

// How much of a number's text no character buffer may cut: its sign and the digits before the point.
// Only a fraction may be cut (01004); a cut whole part would be another number. A text with an
// exponent cannot be cut at all. Nothing for a value that is no number.
std::size_t wholePartLength(broadbase::Statement& s, int col, ValueType type, std::string_view text)
{
    // An integer or a real always counts as a number, but a text counts only in a DECIMAL or
    // NUMERIC column.
    const bool number = type == ValueType::Integer || type == ValueType::Real
                        || (type == ValueType::Text && isExact(s.column(col).type));
    if (!number)
        return 0;
    // For example, "1.5e10" gives its full 6 characters, "-123.45" gives 4 (the sign and three
    // digits) and "42" gives 2.
    if (text.find_first_of("eE") != std::string_view::npos)
        return text.size();
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? text.size() : point;
}

long long asInteger(Diagnostics& diag, broadbase::Statement& s, int col)
{
    if (s.type(col) == ValueType::Integer)
        return s.integer(col);
    // Texts go through Decimal, so large integers keep every digit instead of passing through a
    // double. A dropped fraction warns 01S07, and a result outside long long is 22003.
    if (s.type(col) == ValueType::Text) {
        std::optional<Decimal> exact = Decimal::parse(s.text(col));
        if (!exact)
            invalidCharacterValue();
        bool fractionLost = false;
        const std::optional<long long> value = exact->truncated(fractionLost).toInteger();
        if (!value)
            outOfRange();
        if (fractionLost)
            diag.warn("01S07", "Fractional truncation");
        return *value;
    }
    const double value = asDouble(s, col);
    // The bounds are the long long range as doubles, with the upper one excluded; a NaN fails both
    // comparisons and is out of range too.
    if (!(value >= -9.2233720368547758e18 && value < 9.2233720368547758e18))
        outOfRange();
    if (value != std::trunc(value))
        diag.warn("01S07", "Fractional truncation");
    return static_cast<long long>(value);
}

template <typename T>
SQLRETURN putInteger(Diagnostics& diag, broadbase::Statement& s, int col, SQLPOINTER target, SQLLEN* indicator)
{
    const long long value = asInteger(diag, s, col);
    // An unsigned target rejects any negative value before the upper bound is compared; for
    // example, 300 into SQLCHAR or -1 into SQLUSMALLINT is 22003.
    if constexpr (std::is_unsigned_v<T>) {
        if (value < 0 || static_cast<unsigned long long>(value) > std::numeric_limits<T>::max())
            outOfRange();
    } else {
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            outOfRange();
    }
    return putFixed<T>(value, target, indicator);
}

template <typename T>
SQLRETURN putReal(broadbase::Statement& s, int col, SQLPOINTER target, SQLLEN* indicator)
{
    const double value = asDouble(s, col);
    if constexpr (std::is_same_v<T, float>) {
        // Only finite values too large for a float are rejected; infinities and NaN pass through
        // the narrowing.
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
            outOfRange();
    }
    return putFixed<T>(value, target, indicator);
}

// An exact number into SQL_NUMERIC_STRUCT: the column's precision and scale for exact columns, else
// the value's own scale.
SQLRETURN putNumeric(Diagnostics& diag, broadbase::Statement& s, int col, SQLPOINTER target, SQLLEN* indicator)
{
    const ColumnType& type = s.column(col).type;
    const Decimal value = asDecimal(s, col);
    // An exact column fixes the scale; otherwise the value's own scale is used, capped at
    // MaxPrecision.
    const int scale = isExact(type) ? type.scale : std::min(value.scale(), Decimal::MaxPrecision);
    const Decimal stored = value.rounded(scale);
    // Rounding that changes the value warns 01S07, but the rounded value is still stored.
    if (Decimal::compare(stored, value) != 0)
        diag.warn("01S07", "Fractional truncation");
    const std::string digits = stored.unscaledDigits();
    // The unscaled digits must fit within MaxPrecision, else 22003.
    if (digits.size() > static_cast<std::size_t>(Decimal::MaxPrecision))
        outOfRange();
    unsigned __int128 magnitude = 0;
    for (char c : digits)
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    SQL_NUMERIC_STRUCT n{};
    n.precision = static_cast<SQLCHAR>(isExact(type) ? type.length : Decimal::MaxPrecision);
    n.scale = static_cast<SQLSCHAR>(scale);
    // ODBC's sign field is 1 when the value is not negative and 0 when it is.
    n.sign = stored.negative() ? 0 : 1;
    // The magnitude is stored lowest byte first: 12.34 at scale 2 has the digits 1234 = 0x04D2, so
    // val[0] is 0xD2, val[1] is 0x04 and the rest are 0.
    for (std::size_t i = 0; i < SQL_MAX_NUMERIC_LEN; ++i) {
        n.val[i] = static_cast<SQLCHAR>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    return putFixed<SQL_NUMERIC_STRUCT>(n, target, indicator);
}

// The text of an application's SQL_NUMERIC_STRUCT.
std::string numericText(const SQL_NUMERIC_STRUCT& n)
{
    unsigned __int128 magnitude = 0;
    // Rebuilds the magnitude from the bytes, taking the highest byte first.
    for (std::size_t i = SQL_MAX_NUMERIC_LEN; i-- > 0;)
        magnitude = (magnitude << 8) | n.val[i];
    std::string digits;
    do {
        // The do-while makes a zero magnitude give the single digit "0".
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // a negative scale moves the point to the right
    const std::string text = digits + "e" + std::to_string(-static_cast<int>(n.scale));
    // For example, the digits 1234 at scale 2 give "1234e-2", which parses as 12.34 and is written
    // to 2 decimals; at scale -1 they give "1234e1", which is 12340 with no fraction.
    std::optional<Decimal> value = Decimal::parse((n.sign == 0 ? "-" : "") + text);
    return value->rounded(std::max(0, static_cast<int>(n.scale))).text();
}

bool isCharacterType(SQLSMALLINT cType)
{
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR;
}

} // namespace

SQLSMALLINT defaultCType(const ColumnType& type)
{
    // DECIMAL, NUMERIC and any other kind not listed default to character text.
    switch (type.kind) {
    case ColumnType::SmallInt: return SQL_C_SSHORT;
    case ColumnType::Integer: return SQL_C_SLONG;
    case ColumnType::BigInt: return SQL_C_SBIGINT;
    case ColumnType::Real: return SQL_C_DOUBLE;
    case ColumnType::Binary: return SQL_C_BINARY;
    case ColumnType::Date: return SQL_C_TYPE_DATE;
    case ColumnType::Time: return SQL_C_TYPE_TIME;
    case ColumnType::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    default: return SQL_C_CHAR;
    }
}

namespace {

// A value that is there (not NULL) in a character buffer: the text of every value, in pieces when
// piecewise. The path of every text column, so that it stays small.
SQLRETURN putCharacters(Statement& stmt, int col, ValueType valueType, SQLSMALLINT cType, SQLPOINTER target,
                        SQLLEN bufferLength, SQLLEN* indicator, bool piecewise, bool& complete)
{
    broadbase::Statement& s = *stmt.statement;
    std::string exactText;
    // exactText owns the text whenever textOf builds it, so it must outlive text.
    const std::string_view text = textOf(s, col, valueType, exactText);
    // The whole part of a number matters only where the text may not fit whole: a UTF-16 text has
    // no more units than its UTF-8 bytes, and one unit is left for the terminator.
    const auto uncut = [&](std::size_t unit) -> std::size_t {
        // With 10 bytes, a narrow buffer fits texts up to 9 bytes and a wide buffer texts up to 4
        // UTF-8 bytes; a text that fits skips the whole-part check.
        const bool fits = bufferLength >= static_cast<SQLLEN>(unit)
                          && text.size() <= (static_cast<std::size_t>(bufferLength) - unit) / unit;
        return fits ? 0 : wholePartLength(s, col, valueType, text);
    };
    if (cType == SQL_C_CHAR)
        return putBytes(stmt.diag, text, piecewise ? &stmt.pieceOffset : nullptr, target, bufferLength, indicator, 1,
                        1, complete, uncut(1));
    text::Utf16Position piece;
    // A piecewise read resumes from the byte offset and the pending low half saved by the previous
    // call for this column.
    if (piecewise)
        piece = {stmt.pieceOffset, stmt.pieceLowHalf};
    const std::size_t whole = piece.atStart() ? uncut(sizeof(SQLWCHAR)) : 0; // ASCII
    const SQLRETURN rc =
        putWideText(stmt.diag, text, piecewise ? &piece : nullptr, target, bufferLength, indicator, complete, whole);
    // The advanced position is saved back for the next call.
    if (piecewise) {
        stmt.pieceOffset = piece.at;
        stmt.pieceLowHalf = piece.lowHalf;
    }
    return rc;
}

// A value that is there in a buffer of any other C type. Kept out of line: its many conversions would
// otherwise weigh on every call for a text.
[[gnu::noinline]] SQLRETURN putOther(Statement& stmt, int col, ValueType valueType, SQLSMALLINT cType,
                                      SQLPOINTER target, SQLLEN bufferLength, SQLLEN* indicator, bool piecewise,
                                      bool& complete)
{
    broadbase::Statement& s = *stmt.statement;
    switch (cType) {
    case SQL_C_BINARY:
        // Binary data gets no terminator (termSize 0) and may be cut at any byte.
        return putBytes(stmt.diag, s.text(col, valueType), piecewise ? &stmt.pieceOffset : nullptr, target,
                        bufferLength, indicator, 0, 1, complete);
    case SQL_C_SSHORT:
    case SQL_C_SHORT: return putInteger<SQLSMALLINT>(stmt.diag, s, col, target, indicator);
    case SQL_C_USHORT: return putInteger<SQLUSMALLINT>(stmt.diag, s, col, target, indicator);
    case SQL_C_SLONG:
    case SQL_C_LONG: return putInteger<SQLINTEGER>(stmt.diag, s, col, target, indicator);
    case SQL_C_ULONG: return putInteger<SQLUINTEGER>(stmt.diag, s, col, target, indicator);
    case SQL_C_SBIGINT: return putInteger<SQLBIGINT>(stmt.diag, s, col, target, indicator);
    case SQL_C_UBIGINT: return putInteger<SQLUBIGINT>(stmt.diag, s, col, target, indicator);
    case SQL_C_STINYINT:
    case SQL_C_TINYINT: return putInteger<SQLSCHAR>(stmt.diag, s, col, target, indicator);
    case SQL_C_UTINYINT: return putInteger<SQLCHAR>(stmt.diag, s, col, target, indicator);
    case SQL_C_BIT: {
        // The value must lie in [0, 2) before it is stored as an integer: 1.5 passes and is
        // truncated to 1 with 01S07, while 2 is 22003.
        const double v = asDouble(s, col);
        if (v < 0 || v >= 2)
            outOfRange();
        return putInteger<SQLCHAR>(stmt.diag, s, col, target, indicator);
    }
    case SQL_C_DOUBLE: return putReal<SQLDOUBLE>(s, col, target, indicator);
    case SQL_C_FLOAT: return putReal<SQLREAL>(s, col, target, indicator);
    case SQL_C_NUMERIC: return putNumeric(stmt.diag, s, col, target, indicator);
    case SQL_C_TYPE_DATE:
    case SQL_C_TYPE_TIME:
    case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_DATE:
    case SQL_C_TIME:
    case SQL_C_TIMESTAMP:
        // Dates and times are parsed only from text; a number here is 22018.
        if (valueType != ValueType::Text)
            throw OdbcError("22018", "Invalid character value for cast specification: not a date or time");
        return datetimes::put(stmt.diag, s.text(col), cType, target, indicator);
    default:
        throw OdbcError("07006", "Restricted data type attribute violation: C type " + std::to_string(cType)
                                     + " is not supported");
    }
}

} // namespace

SQLRETURN getValue(Statement& stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target,
                   SQLLEN bufferLength, SQLLEN* indicator, bool piecewise)
{
    broadbase::Statement& s = *stmt.statement;
    // ODBC numbers columns from 1, and the statement numbers them from 0.
    const int col = column - 1;
    if (piecewise) {
        // A new column starts its pieces over, and the same column read again after its last piece
        // returns SQL_NO_DATA.
        if (stmt.pieceColumn != column) {
            stmt.resetPiece();
            stmt.pieceColumn = column;
        } else if (stmt.pieceDone) {
            return SQL_NO_DATA;
        }
    }
    if (cType == SQL_C_DEFAULT)
        cType = defaultCType(s.column(col).type);

    bool complete = true;
    SQLRETURN rc = SQL_SUCCESS;
    const ValueType valueType = s.type(col);
    if (valueType == ValueType::Null) {
        // A NULL can only be reported through an indicator, so a missing one is 22002; the target
        // is left untouched.
        if (indicator == nullptr)
            throw OdbcError("22002", "Indicator variable required but not supplied");
        *indicator = SQL_NULL_DATA;
    } else {
        rc = isCharacterType(cType)
                 ? putCharacters(stmt, col, valueType, cType, target, bufferLength, indicator, piecewise, complete)
                 : putOther(stmt, col, valueType, cType, target, bufferLength, indicator, piecewise, complete);
        // Converters such as putInteger can add a warning to diag and still return putFixed's
        // result, so any diagnostic record turns SQL_SUCCESS into SQL_SUCCESS_WITH_INFO.
        if (rc == SQL_SUCCESS && !stmt.diag.records.empty())
            rc = SQL_SUCCESS_WITH_INFO;
    }
    // A NULL or a fully delivered value marks the column done, so the next piecewise call for it
    // gets SQL_NO_DATA.
    if (piecewise)
        stmt.pieceDone = complete;
    return rc;
}

void bindParameters(Statement& stmt)
{
    broadbase::Statement& s = *stmt.statement;
    const int count = s.parameterCount();
    for (int i = 1; i <= count; ++i) {
        // Every marker from 1 to the parameter count must have a bound entry, else 07002; bindings
        // beyond the count are not read.
        if (static_cast<std::size_t>(i) > stmt.parameters.size() || !stmt.parameters[i - 1].bound)
            throw OdbcError("07002", "COUNT field incorrect: parameter " + std::to_string(i) + " is not bound");
        const ParameterBinding& p = stmt.parameters[i - 1];
        SQLSMALLINT cType = p.cType;
        // SQL_C_DEFAULT is mapped from the declared SQL type, with character text for any type not
        // listed.
        if (cType == SQL_C_DEFAULT) {
            switch (p.sqlType) {
            case SQL_SMALLINT: cType = SQL_C_SSHORT; break;
            case SQL_INTEGER: cType = SQL_C_SLONG; break;
            case SQL_BIGINT: cType = SQL_C_SBIGINT; break;
            case SQL_REAL: cType = SQL_C_FLOAT; break;
            case SQL_FLOAT:
            case SQL_DOUBLE: cType = SQL_C_DOUBLE; break;
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY: cType = SQL_C_BINARY; break;
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR: cType = SQL_C_WCHAR; break;
            case SQL_TYPE_DATE: cType = SQL_C_TYPE_DATE; break;
            case SQL_TYPE_TIME: cType = SQL_C_TYPE_TIME; break;
            case SQL_TYPE_TIMESTAMP: cType = SQL_C_TYPE_TIMESTAMP; break;
            default: cType = SQL_C_CHAR; break;
            }
        }
        // Without an indicator, character buffers are read as NUL-terminated, and other buffers
        // take a length of 0.
        const SQLLEN ind = p.indicator != nullptr ? *p.indicator : (isCharacterType(cType) ? SQL_NTS : 0);
        // A null value pointer is allowed only with SQL_NULL_DATA (HY009 otherwise), and
        // SQL_NULL_DATA binds NULL whatever the pointer is.
        if (ind == SQL_NULL_DATA || p.value == nullptr) {
            if (ind != SQL_NULL_DATA)
                throw OdbcError("HY009", "Invalid use of null pointer: parameter " + std::to_string(i));
            s.bindNull(i);
            continue;
        }
        // SQL_DATA_AT_EXEC and lengths at or below SQL_LEN_DATA_AT_EXEC_OFFSET are both rejected
        // with HYC00.
        if (ind == SQL_DATA_AT_EXEC || ind <= SQL_LEN_DATA_AT_EXEC_OFFSET)
            throw OdbcError("HYC00", "Parameter data at execution time is not supported");
        const void* v = p.value;
        switch (cType) {
        case SQL_C_CHAR:
            s.bindText(i, text::fromAnsi(static_cast<const SQLCHAR*>(v), ind));
            break;
        case SQL_C_WCHAR:
            // The indicator counts bytes, while fromWide takes a length in characters; for
            // example, 10 bytes are 5 units of 2 bytes.
            s.bindText(i, text::fromWide(static_cast<const SQLWCHAR*>(v),
                                         ind == SQL_NTS ? SQL_NTS : ind / static_cast<SQLLEN>(sizeof(SQLWCHAR))));
            break;
        case SQL_C_BINARY:
            // A binary parameter needs an explicit non-negative length in bytes, so SQL_NTS is
            // rejected here.
            if (ind < 0)
                throw OdbcError("HY090", "Invalid string or buffer length: parameter " + std::to_string(i));
            s.bindBlob(i, std::string_view(static_cast<const char*>(v), static_cast<std::size_t>(ind)));
            break;
        case SQL_C_SSHORT:
        case SQL_C_SHORT: s.bindInteger(i, *static_cast<const SQLSMALLINT*>(v)); break;
        case SQL_C_USHORT: s.bindInteger(i, *static_cast<const SQLUSMALLINT*>(v)); break;
        case SQL_C_SLONG:
        case SQL_C_LONG: s.bindInteger(i, *static_cast<const SQLINTEGER*>(v)); break;
        case SQL_C_ULONG: s.bindInteger(i, *static_cast<const SQLUINTEGER*>(v)); break;
        case SQL_C_SBIGINT: s.bindInteger(i, *static_cast<const SQLBIGINT*>(v)); break;
        case SQL_C_UBIGINT: {
            const SQLUBIGINT u = *static_cast<const SQLUBIGINT*>(v);
            // Values above the long long maximum cannot be bound as integers and are 22003.
            if (u > static_cast<SQLUBIGINT>(std::numeric_limits<long long>::max()))
                outOfRange();
            s.bindInteger(i, static_cast<long long>(u));
            break;
        }
        case SQL_C_STINYINT:
        case SQL_C_TINYINT: s.bindInteger(i, *static_cast<const SQLSCHAR*>(v)); break;
        case SQL_C_UTINYINT:
        // A bit is bound as the integer value of its byte, with no narrowing to 0 or 1.
        case SQL_C_BIT: s.bindInteger(i, *static_cast<const SQLCHAR*>(v)); break;
        case SQL_C_DOUBLE: s.bindReal(i, *static_cast<const SQLDOUBLE*>(v)); break;
        case SQL_C_FLOAT: s.bindReal(i, *static_cast<const SQLREAL*>(v)); break;
        case SQL_C_NUMERIC: {
            SQL_NUMERIC_STRUCT n;
            std::memcpy(&n, v, sizeof n);
            // A numeric struct is bound as its decimal text.
            s.bindText(i, numericText(n));
            break;
        }
        case SQL_C_TYPE_DATE:
        case SQL_C_TYPE_TIME:
        case SQL_C_TYPE_TIMESTAMP:
        case SQL_C_DATE:
        case SQL_C_TIME:
        // Date and time structs are bound in their text form.
        case SQL_C_TIMESTAMP: s.bindText(i, datetimes::textOf(cType, v)); break;
        default:
            throw OdbcError("HYC00", "Parameters of C type " + std::to_string(cType) + " are not supported");
        }
    }
}

} // namespace bbodbc::values
