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

// The call that hands a column its value on every write: the decimal function for an exact
// column, the integer function for an integer one.
std::string Translator::checkedCallHead(const StoredColumn& column)
{
    return column.exact ? decimalCallHead() : std::string(types::IntegerFunction) + "(";
}

std::string Translator::checkedCallTail(const StoredColumn& column)
{
    return column.exact ? decimalCallTail(column.precision, column.scale, column.name)
                        : ", '" + column.integerType + "', " + quoteText(column.name) + ")";
}

// The edits that hand a column the value [first, last] through the function of its kind; none
// where the integer function would pass the value as it is: an integer literal of 64 bits or NULL,
// the most common values of integer columns.
std::vector<Translator::Edit> Translator::checkedWrap(TokenRange value, const StoredColumn& column) const
{
    if (!column.exact && integerLiteral(t_, withoutParentheses(t_, value)))
        return {};
    return {Edit{t_[value.first].begin, t_[value.first].begin, checkedCallHead(column)},
            Edit{t_[value.last].end, t_[value.last].end, checkedCallTail(column)}};
}

// The values of a row that go into columns whose writes are checked, each with its column; none
// when the row is not as long as the list of columns.
std::vector<std::pair<TokenRange, const StoredColumn*>>
Translator::checkedOnes(const std::vector<TokenRange>& values, const std::vector<const StoredColumn*>& targets)
{
    std::vector<std::pair<TokenRange, const StoredColumn*>> checked;
    for (std::size_t v = 0; v < values.size() && values.size() == targets.size(); ++v) {
        if (targets[v] != nullptr && targets[v]->checksWrites())
            checked.emplace_back(values[v], targets[v]);
    }
    return checked;
}

// A query from i up to end whose rows go by position into the targets (an INSERT's query, a
// query's row given to a list of columns by SET): the query is read under names of its own, so
// that each exact or integer column receives its item through the function of its kind, whatever
// the query is made of (a compound query, SELECT *, an ORDER BY); a long number literal of a row
// that it spells out for an exact column keeps its every digit.
void Translator::exactQueryRows(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets)
{
    for (const std::vector<TokenRange>& row : writtenRows(t_, i, end)) {
        for (const auto& [value, column] : checkedOnes(row, targets)) {
            if (column->exact)
                exactText(value);
        }
    }
    std::string names;
    std::string values;
    for (std::size_t c = 0; c < targets.size(); ++c) {
        const std::string name = quoteName("#" + std::to_string(c + 1));
        names += (c == 0 ? "" : ", ") + name;
        const StoredColumn* column = targets[c];
        values += (c == 0 ? "" : ", ")
                  + (column != nullptr && column->checksWrites()
                         ? checkedCallHead(*column) + name + checkedCallTail(*column)
                         : name);
    }
    // WHERE: an upsert clause after the query's FROM is not taken for a join's ON
    edits_.push_back({t_[i].begin, t_[i].begin, "WITH \"#values\" (" + names + ") AS ("});
    edits_.push_back({t_[end - 1].end, t_[end - 1].end, ") SELECT " + values + " FROM \"#values\" WHERE true"});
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
