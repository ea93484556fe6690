#include "ValuePlaces.h"

#include "broadbase/Decimal.h"

#include <algorithm>
#include <array>

namespace broadbase::sql {

namespace {

// Words after which a minus sign belongs to the number that follows.
constexpr std::array<std::string_view, 10> BeforeSignedNumber = {
    "SELECT", "WHERE", "AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "BETWEEN", "RETURNING"};

// Words that end the result items of a SELECT.
constexpr std::array<std::string_view, 10> EndOfResultItems = {
    "FROM", "WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT", "UNION", "INTERSECT", "EXCEPT"};

constexpr std::array<std::string_view, 3> CompoundWords = {"UNION", "INTERSECT", "EXCEPT"};

// Words before an operand that bind less tightly than a comparison: what follows them is a whole
// operand of it. After SET, column = value is an assignment, which reads the same way.
constexpr std::array<std::string_view, 11> OperandStart = {
    "WHERE", "ON", "AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "HAVING", "SELECT", "SET"};

// Words after an operand that end it.
constexpr std::array<std::string_view, 19> OperandEnd = {
    "AND", "OR", "THEN", "ELSE", "END", "WHEN", "ORDER", "GROUP", "LIMIT", "HAVING", "UNION", "INTERSECT",
    "EXCEPT", "WINDOW", "RETURNING", "OFFSET", "FROM", "WHERE", "ON"};

constexpr std::array<std::string_view, 8> Comparisons = {"=", "==", "<>", "!=", "<", "<=", ">", ">="};

const Token& tokenAt(const std::vector<Token>& t, std::size_t i)
{
    static const Token none{TokenKind::Space, 0, 0, {}};
    return i < t.size() ? t[i] : none;
}

template <std::size_t N>
bool isOneOf(const Token& token, const std::array<std::string_view, N>& words)
{
    return token.kind == TokenKind::Word
           && std::any_of(words.begin(), words.end(), [&](std::string_view w) { return token.isWord(w); });
}

bool isComparison(const Token& token)
{
    return token.kind == TokenKind::Symbol
           && std::any_of(Comparisons.begin(), Comparisons.end(), [&](std::string_view s) { return token.text == s; });
}

// Whether t[i] begins an operand: the token before it binds less tightly than a comparison.
bool startsOperand(const std::vector<Token>& t, std::size_t i)
{
    if (i == 0)
        return false;
    const Token& before = t[i - 1];
    return before.isSymbol("(") || before.isSymbol(",") || isOneOf(before, OperandStart);
}

// Whether an operand that ends at t[i - 1] is whole: what follows it binds less tightly.
bool endsOperand(const std::vector<Token>& t, std::size_t i)
{
    const Token& after = tokenAt(t, i);
    return i >= t.size() || after.isSymbol(")") || after.isSymbol(",") || after.isSymbol(";")
           || isOneOf(after, OperandEnd);
}

// A column reference alone that ends at t[last]: its name, when it is one and begins an operand.
std::optional<std::string> referenceEndingAt(const std::vector<Token>& t, std::size_t last)
{
    if (last >= t.size() || !t[last].isName())
        return std::nullopt;
    std::size_t first = last;
    while (first >= 2 && first + 4 > last && t[first - 1].isSymbol(".") && t[first - 2].isName())
        first -= 2;
    if (!startsOperand(t, first))
        return std::nullopt;
    return nameOf(t[last]);
}

// A column reference alone that begins at t[first]: its name, when it is one and ends an operand.
std::optional<std::string> referenceBeginningAt(const std::vector<Token>& t, std::size_t first)
{
    if (first >= t.size() || !t[first].isName())
        return std::nullopt;
    std::size_t last = first;
    while (last < first + 4 && tokenAt(t, last + 1).isSymbol(".") && tokenAt(t, last + 2).isName())
        last += 2;
    if (!endsOperand(t, last + 1))
        return std::nullopt;
    return nameOf(t[last]);
}

// The column before a BETWEEN or IN at t[word] (NOT BETWEEN, NOT IN too).
std::optional<std::string> referenceBefore(const std::vector<Token>& t, std::size_t word)
{
    if (word >= 1 && t[word - 1].isWord("NOT"))
        --word;
    return word == 0 ? std::nullopt : referenceEndingAt(t, word - 1);
}

} // namespace

std::optional<std::vector<TokenRange>> valueList(const std::vector<Token>& t, std::size_t open, std::size_t end,
                                                 std::size_t& close)
{
    if (open >= end || !t[open].isSymbol("("))
        return std::nullopt;
    std::vector<TokenRange> values;
    std::size_t depth = 0;
    std::size_t first = open + 1;
    for (std::size_t i = open + 1; i < end; ++i) {
        if (t[i].isSymbol("(")) {
            ++depth;
        } else if (depth > 0 && t[i].isSymbol(")")) {
            --depth;
        } else if (depth == 0 && (t[i].isSymbol(",") || t[i].isSymbol(")"))) {
            if (i == first)
                return std::nullopt;
            values.push_back({first, i - 1});
            first = i + 1;
            if (t[i].isSymbol(")")) {
                close = i;
                return values;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::vector<TokenRange>> writtenRows(const std::vector<Token>& t, std::size_t begin, std::size_t end)
{
    std::vector<std::vector<TokenRange>> rows;
    std::size_t i = begin;
    while (i < end) {
        if (t[i].isWord("VALUES")) {
            std::size_t close = i + 1;
            for (++i; std::optional<std::vector<TokenRange>> row = valueList(t, i, end, close);) {
                rows.push_back(std::move(*row));
                if (!tokenAt(t, close + 1).isSymbol(","))
                    break;
                i = close + 2;
            }
        } else if (t[i].isWord("SELECT")) {
            ++i;
            if (tokenAt(t, i).isWord("DISTINCT") || tokenAt(t, i).isWord("ALL"))
                ++i;
            std::vector<TokenRange> items;
            std::size_t depth = 0;
            std::size_t first = i;
            for (; i <= end; ++i) {
                const bool atEnd = i == end || (depth == 0 && isOneOf(t[i], EndOfResultItems));
                if (!atEnd && t[i].isSymbol("(")) {
                    ++depth;
                } else if (!atEnd && depth > 0 && t[i].isSymbol(")")) {
                    --depth;
                } else if (atEnd || (depth == 0 && t[i].isSymbol(","))) {
                    if (i == first)
                        break;
                    TokenRange item{first, i - 1};
                    // without its alias: AS name, or a name right after a literal
                    if (item.last >= item.first + 2 && t[item.last - 1].isWord("AS") && t[item.last].isName())
                        item.last -= 2;
                    else if (item.last > item.first && t[item.last].isName() && t[item.last - 1].kind == TokenKind::Number)
                        item.last -= 1;
                    items.push_back(item);
                    first = i + 1;
                    if (atEnd)
                        break;
                }
            }
            rows.push_back(std::move(items));
        }
        // on to the next part of a compound query
        for (std::size_t depth = 0; i < end; ++i) {
            if (t[i].isSymbol("(")) {
                ++depth;
            } else if (t[i].isSymbol(")") && depth > 0) {
                --depth;
            } else if (depth == 0 && isOneOf(t[i], CompoundWords)) {
                i += tokenAt(t, i + 1).isWord("ALL") ? 2 : 1;
                break;
            }
        }
    }
    return rows;
}

std::optional<std::string> longNumber(const std::vector<Token>& t, TokenRange value)
{
    const Token& number = t[value.last];
    if (number.kind != TokenKind::Number)
        return std::nullopt;
    std::string_view sign;
    if (value.first + 1 == value.last && (t[value.first].isSymbol("-") || t[value.first].isSymbol("+")))
        sign = t[value.first].text;
    else if (value.first != value.last)
        return std::nullopt;
    const std::string text = std::string(sign) + std::string(number.text);
    // the storage reads an integer literal that fits 64 bits (a hexadecimal one too) as that
    // integer, every digit kept
    const std::optional<Decimal> decimal = Decimal::parse(text);
    const bool integerLiteral = number.text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!decimal || (integerLiteral && decimal->toInteger()))
        return std::nullopt;
    return text;
}

bool integerLiteral(const std::vector<Token>& t, TokenRange value)
{
    const Token& last = t[value.last];
    if (value.first == value.last && last.isWord("NULL"))
        return true;
    const bool sign = value.first + 1 == value.last && (t[value.first].isSymbol("-") || t[value.first].isSymbol("+"));
    if (last.kind != TokenKind::Number || !(value.first == value.last || sign)
        || last.text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const std::optional<Decimal> digits = Decimal::parse(last.text);
    return digits && digits->toInteger().has_value();
}

TokenRange withoutParentheses(const std::vector<Token>& t, TokenRange value)
{
    while (value.last > value.first + 1 && t[value.first].isSymbol("(") && t[value.last].isSymbol(")")) {
        // the opening parenthesis must be the one that the last closes: not (a) + (b)
        std::size_t depth = 0;
        std::size_t k = value.first;
        for (; k < value.last; ++k) {
            if (t[k].isSymbol("("))
                ++depth;
            else if (t[k].isSymbol(")") && --depth == 0)
                break;
        }
        if (k != value.last)
            break;
        value = {value.first + 1, value.last - 1};
    }
    return value;
}

bool inParentheses(const std::vector<Token>& t, TokenRange value)
{
    if (value.first == 0 || !t[value.first - 1].isSymbol("(") || !tokenAt(t, value.last + 1).isSymbol(")"))
        return false;
    if (value.first == 1)
        return true;
    const Token& before = t[value.first - 2];
    // f(x), IN (x), a type's (n): a list, not a grouping
    return !(before.kind == TokenKind::QuotedName
             || (before.kind == TokenKind::Word && !isOneOf(before, OperandStart) && !before.isWord("BETWEEN")));
}

TokenRange withSign(const std::vector<Token>& t, std::size_t i)
{
    if (i >= 2 && (t[i - 1].isSymbol("-") || t[i - 1].isSymbol("+"))) {
        const Token& before = t[i - 2];
        if ((before.kind == TokenKind::Symbol && !before.isSymbol(")")) || isOneOf(before, BeforeSignedNumber))
            return {i - 1, i};
    }
    return {i, i};
}

std::optional<std::string> comparedColumn(const std::vector<Token>& t, TokenRange value)
{
    if (value.first == 0)
        return std::nullopt;
    const std::size_t before = value.first - 1;
    const std::size_t after = value.last + 1;
    if (isComparison(t[before]))
        return endsOperand(t, after) && before >= 1 ? referenceEndingAt(t, before - 1) : std::nullopt;
    if (isComparison(tokenAt(t, after)))
        return startsOperand(t, value.first) ? referenceBeginningAt(t, after + 1) : std::nullopt;
    if (t[before].isWord("BETWEEN"))
        return tokenAt(t, after).isWord("AND") ? referenceBefore(t, before) : std::nullopt;
    if (t[before].isWord("AND") && endsOperand(t, after)) {
        // the upper bound of a BETWEEN: back over the lower bound to the BETWEEN
        for (std::size_t k = before, depth = 0; k-- > 0;) {
            if (t[k].isSymbol(")")) {
                ++depth;
            } else if (t[k].isSymbol("(")) {
                if (depth-- == 0)
                    return std::nullopt;
            } else if (depth == 0 && t[k].isWord("BETWEEN")) {
                return referenceBefore(t, k);
            } else if (depth == 0 && (t[k].isSymbol(",") || isOneOf(t[k], OperandStart))) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    if ((t[before].isSymbol("(") || t[before].isSymbol(",")) && (tokenAt(t, after).isSymbol(",") || tokenAt(t, after).isSymbol(")"))) {
        // an item of IN (...): back to the list's opening parenthesis
        for (std::size_t k = value.first, depth = 0; k-- > 0;) {
            if (t[k].isSymbol(")")) {
                ++depth;
            } else if (t[k].isSymbol("(") && depth > 0) {
                --depth;
            } else if (t[k].isSymbol("(")) {
                return k >= 1 && t[k - 1].isWord("IN") ? referenceBefore(t, k - 1) : std::nullopt;
            }
        }
    }
    return std::nullopt;
}

} // namespace broadbase::sql
