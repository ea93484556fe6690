#pragma once

#include "broadbase/Statement.h"

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace broadbase::types {

// What a column type, as the user declared it, means to clients. Texts of no stated length are long
// texts, so that no client cuts them to a guessed size; DECIMAL and NUMERIC without a precision
// hold up to Decimal::MaxPrecision digits and no fraction.
ColumnType fromDeclaration(std::string_view declared);

// Exact numbers are stored as decimal texts. The storage's own declaration of such a column begins
// with this marker, which gives it text affinity so that the storage never turns the text into a
// binary fraction; everything shown to users (descriptions, exports) leaves it out.
inline constexpr std::string_view ExactTextMarker = "BBTEXT ";
// An INTEGER column that is the NOT NULL primary key is declared to the storage behind this marker,
// so that the storage does not make it the row's own number, which would take NULL for "make up a
// key" and so never hold NOT NULL.
inline constexpr std::string_view KeyIntegerMarker = "BBKEY ";
// A binary column is declared behind this marker, which gives it the storage's affinity of bytes,
// so that a text given for it is kept as the text, never turned into a number.
inline constexpr std::string_view BinaryMarker = "BBBLOB ";
std::string_view userDeclaration(std::string_view storageDeclaration);

// The collation that orders and compares the stored decimal texts by value, and the function that
// makes a value into the stored text of a DECIMAL(p,s) column: bb_decimal(value, p, s, column).
inline constexpr std::string_view DecimalCollation = "BBDECIMAL";
inline constexpr std::string_view DecimalFunction = "bb_decimal";

// The values an integer column holds; nothing for other kinds.
struct IntegerRange {
    long long min;
    long long max;
};
std::optional<IntegerRange> integerRange(ColumnType::Kind kind);
// SMALLINT, INTEGER or BIGINT for the kinds of integer columns.
const char* integerTypeName(ColumnType::Kind kind);

// The function that every write hands an integer column's value through:
// bb_integer(value, type, column) gives the value as it is, but refuses a binary fraction that no
// whole number of the column is known for: one that is no finite number (as ValueMarker), one
// beyond the type's range (as RangeMarker), and one whose neighbouring doubles lie more than half
// a unit apart, from 2^53 up (as InexactMarker), where the result of the arithmetic that made it
// may already be off. Integers, texts and NULL pass as they are; the column's checks and the
// storage's integer affinity take them from there, as they take a binary fraction it passes.
inline constexpr std::string_view IntegerFunction = "bb_integer";

// The storage's messages for values a column cannot hold, made by the integer range checks and by
// the decimal function: BBRANGE:<type>:<column> (too large) and BBVALUE:<type>:<column> (not a
// number, or an infinity). The server turns them into its own errors.
inline constexpr std::string_view RangeMarker = "BBRANGE:";
inline constexpr std::string_view ValueMarker = "BBVALUE:";
// BBINEXACT:<type>:<column>: a binary fraction whose neighbours lie more than half a unit of the
// column's last place apart, so that the digits the column keeps are not known.
inline constexpr std::string_view InexactMarker = "BBINEXACT:";
// The check that CREATE TABLE adds to an integer column (name as written in the statement), ahead
// of its range check: an infinity is no number of the column, refused as the decimal function
// refuses one (the storage itself turns a NaN into NULL before any check sees it).
std::string finiteCheck(std::string_view typeName, std::string_view column, std::string_view name);

// An exact column holds only values in its stored form: the guard that CREATE TABLE adds, named
// ExactFormMarker<type>:<column>, refuses any other (a write that did not go through the decimal
// function).
inline constexpr std::string_view ExactFormMarker = "BBEXACT:";

// A text column holds texts only: the check that CREATE TABLE adds, named TextMarker<type>:<column>,
// refuses bytes given as binary, which are no text of the column and could not be read as one.
inline constexpr std::string_view TextMarker = "BBTEXTONLY:";

// Dates and times are texts of their column's kind: the check that CREATE TABLE adds calls
// bb_datetime(value, type, column), which fails with BBDATEFORM:<type>:<column> for a text of another
// form (or no text) and BBDATERANGE:<type>:<column> for a field out of range.
inline constexpr std::string_view DateTimeFunction = "bb_datetime";
inline constexpr std::string_view DateFormMarker = "BBDATEFORM:";
inline constexpr std::string_view DateRangeMarker = "BBDATERANGE:";

// Registers the collation and the function with a storage connection.
void registerStorageFunctions(sqlite3* db);

} // namespace broadbase::types
