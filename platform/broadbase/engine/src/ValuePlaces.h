#pragma once

#include "Lexer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace broadbase::sql {

// Where a value stands in a statement, read from its tokens: the translator gives a number literal
// that the storage would read as a binary fraction as its text where an exact column receives it
// or is compared with it, and needs to find those places without parsing whole expressions.

// The tokens [first, last] of one value.
struct TokenRange {
    std::size_t first;
    std::size_t last;
};

// The values of the parenthesised list that opens at t[open], split at its top-level commas;
// *close is then the index of its closing parenthesis. Nothing when t[open] opens no list that
// closes before end, or when a value of it is empty.
std::optional<std::vector<TokenRange>> valueList(const std::vector<Token>& t, std::size_t open, std::size_t end,
                                                 std::size_t& close);

// The rows a query [begin, end) spells out, in the order of its compound parts: a SELECT gives one
// row of its result items (each without its alias), VALUES each of its rows. Rows of parts that
// cannot be read so (SELECT * among them) may be missing or shorter; callers compare lengths.
std::vector<std::vector<TokenRange>> writtenRows(const std::vector<Token>& t, std::size_t begin, std::size_t end);

// The number literal that the tokens [first, last] are, with its sign, when they are one that the
// storage reads as a binary fraction: any but an integer of 64 bits. Such a binary fraction need
// not carry every digit of the literal to an exact column's scale, while its text does.
std::optional<std::string> longNumber(const std::vector<Token>& t, TokenRange value);

// Whether the tokens [first, last] are NULL or an integer literal, with its sign, that the storage
// reads as an integer of 64 bits.
bool integerLiteral(const std::vector<Token>& t, TokenRange value);

// The value [first, last] without the parentheses that enclose it whole: (((x))) is x.
TokenRange withoutParentheses(const std::vector<Token>& t, TokenRange value);

// Whether the value [first, last] stands alone in parentheses that are no call's or IN's list, so
// that with them it is the same operand.
bool inParentheses(const std::vector<Token>& t, TokenRange value);

// The range of the long number literal at t[i] with its sign, when the sign belongs to it.
TokenRange withSign(const std::vector<Token>& t, std::size_t i);

// The name of the column that the value [first, last] is compared with, when the value is a whole
// side of =, <>, <, <=, >, >=, of BETWEEN ... AND ..., or an item of IN (...), and the other side
// is a column reference alone (name, table.name or schema.table.name). The column that SET gives
// the value to (column = value) counts as compared with it.
std::optional<std::string> comparedColumn(const std::vector<Token>& t, TokenRange value);

} // namespace broadbase::sql
