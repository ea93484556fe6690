#include "TranslatorImpl.h"

#include "ColumnTypes.h"

namespace broadbase::sql {

// The stored form of an exact column's value: the call of the decimal function, made of what
// comes before the value and what comes after it.
std::string Translator::decimalCallHead()
{
    return std::string(types::DecimalFunction) + "(";
}

std::string Translator::decimalCallTail(long long precision, int scale, const std::string& column)
{
    return ", " + std::to_string(precision) + ", " + std::to_string(scale) + ", " + quoteText(column) + ")";
}

// The edits that hand an exact column the value [first, last] through the decimal function.
std::array<Translator::Edit, 2> Translator::exactWrap(TokenRange value, const StoredColumn& column) const
{
    return {Edit{t_[value.first].begin, t_[value.first].begin, decimalCallHead()},
            Edit{t_[value.last].end, t_[value.last].end,
                 decimalCallTail(column.precision, column.scale, column.name)}};
}

// The values of a row that go into exact columns, each with its column; none when the row is
// not as long as the list of columns.
std::vector<std::pair<TokenRange, const StoredColumn*>>
Translator::exactOnes(const std::vector<TokenRange>& values, const std::vector<const StoredColumn*>& targets)
{
    std::vector<std::pair<TokenRange, const StoredColumn*>> exact;
    for (std::size_t v = 0; v < values.size() && values.size() == targets.size(); ++v) {
        if (targets[v] != nullptr && targets[v]->exact)
            exact.emplace_back(values[v], targets[v]);
    }
    return exact;
}

// A long number literal (more digits than a double holds, no 64-bit integer) that an exact
// column receives goes to the storage as its text, so that the column gets every digit; any
// other value is left as it is.
void Translator::exactText(TokenRange value)
{
    value = withoutParentheses(t_, value);
    if (std::optional<std::string> number = longNumber(t_, value); number && texted_.insert(value.last).second)
        edits_.push_back({t_[value.first].begin, t_[value.last].end, quoteText(*number)});
}

// Long number literals elsewhere stay numbers, which the storage compares and computes with
// as binary fractions; compared with an exact column (or given to one by SET), one keeps its
// every digit as well, since the column compares its own texts by value.
void Translator::exactComparisons()
{
    for (std::size_t i : longNumbers_) {
        TokenRange value = withSign(t_, i);
        std::optional<std::string> column = comparedColumn(t_, value);
        // a value in parentheses of its own is the same operand: (12345678901234567890.5)
        for (TokenRange wider = value; !column && inParentheses(t_, wider);) {
            wider = {wider.first - 1, wider.last + 1};
            column = comparedColumn(t_, wider);
        }
        if (column && isExactColumn(*column))
            exactText(value);
    }
}

// Whether one of the statement's tables has an exact column of that name.
bool Translator::isExactColumn(const std::string& name)
{
    for (const std::string& table : tables_) {
        for (const StoredColumn& column : names_.tableColumns(table)) {
            if (column.exact && equalsNoCase(column.name, name))
                return true;
        }
    }
    return false;
}

} // namespace broadbase::sql
