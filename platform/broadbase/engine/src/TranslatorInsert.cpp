#include "TranslatorImpl.h"

#include "broadbase/ServerError.h"

namespace broadbase::sql {

// INSERT: the values for exact columns, from i (after the table name), go in through the
// decimal function, so that they are stored rounded to their column's scale and a value with
// too many digits (or no number) makes the statement fail before anything is stored; those for
// integer columns through the integer function, which refuses a binary fraction too coarse for a
// whole number before the storage makes it into an integer. A list of
// values of the wrong length is left as it is: the storage refuses it. The column list is read
// in every INSERT, so that what the storage would take for a name is one here too, or refused.
void Translator::exactValues(const std::string& table, std::size_t i)
{
    if (at(i).isWord("AS") && at(i + 1).isName())
        i += 2; // the table's alias, for an upsert clause
    std::vector<std::string> named;
    if (at(i).isSymbol("(")) {
        for (++i;; i += 2) {
            if (!at(i).isName())
                syntaxError(i, "Column name expected");
            named.push_back(nameOf(t_[i]));
            if (at(i + 1).isSymbol(")"))
                break;
            if (!at(i + 1).isSymbol(","))
                syntaxError(i + 1, ", or ) expected");
        }
        i += 2;
    }
    const std::vector<StoredColumn> columns = names_.tableColumns(table);
    if (std::none_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.checksWrites(); }))
        return;
    // the column each value goes into, in the order of the values; nothing: a column the storage
    // does not know, which it refuses
    std::vector<const StoredColumn*> targets;
    for (const std::string& name : named) {
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const StoredColumn& c) { return equalsNoCase(c.name, name); });
        targets.push_back(column == columns.end() ? nullptr : &*column);
    }
    if (named.empty()) {
        for (const StoredColumn& column : columns)
            targets.push_back(&column);
    }
    if (at(i).isWord("DEFAULT"))
        return; // DEFAULT VALUES: an exact column's default is stored rounded by CREATE TABLE
    const std::size_t end = queryEnd(i);
    if (!(at(i).isWord("VALUES") && exactRows(i + 1, end, targets)))
        exactQuery(table, !named.empty(), i, end, targets);
}

// Where the query (or the rows) of an INSERT that begins at i ends: at an upsert clause,
// RETURNING or the closing semicolon.
std::size_t Translator::queryEnd(std::size_t i) const
{
    return firstOutsideParentheses(i, [&](std::size_t k) {
        return t_[k].isSymbol(";") || t_[k].isWord("RETURNING") || (t_[k].isWord("ON") && at(k + 1).isWord("CONFLICT"));
    });
}

// VALUES (row), (row) ... from i up to end: each value of an exact or integer column in place,
// through the function of its kind. False when the rows are not all there is up to end (a compound query, an
// ORDER BY, a slip of syntax): the query is then taken whole.
bool Translator::exactRows(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets)
{
    std::vector<Edit> wraps;
    std::vector<TokenRange> texts;
    for (;;) {
        std::size_t close = i;
        const std::optional<std::vector<TokenRange>> values = valueList(t_, i, end, close);
        if (!values)
            return false;
        for (const auto& [value, column] : checkedOnes(*values, targets)) {
            for (Edit& wrap : checkedWrap(value, *column))
                wraps.push_back(std::move(wrap));
            if (column->exact)
                texts.push_back(value);
        }
        if (close + 1 == end) {
            edits_.insert(edits_.end(), wraps.begin(), wraps.end());
            for (const TokenRange& value : texts)
                exactText(value);
            return true;
        }
        if (!at(close + 1).isSymbol(","))
            return false;
        i = close + 2;
    }
}

// INSERT ... SELECT from i up to end: the query's rows are taken by position and the values of
// exact and integer columns made so on their way into the table. A query with a number of columns other
// than the table's (or the list's) is refused as the storage refuses it for other tables.
void Translator::exactQuery(const std::string& table, bool columnList, std::size_t i, std::size_t end,
                            const std::vector<const StoredColumn*>& targets)
{
    if (end == i)
        return;
    if (const std::optional<int> count = names_.resultColumns(editedText(t_[i].begin, t_[end - 1].end));
        count && static_cast<std::size_t>(*count) != targets.size()) {
        const std::string given = std::to_string(*count);
        const std::string wanted = std::to_string(targets.size());
        throw ServerError(Failure::ColumnCountMismatch,
                          columnList ? given + " values for " + wanted + " columns"
                                     : "table " + table + " has " + wanted + " columns but " + given
                                           + " values were supplied");
    }
    exactQueryRows(i, end, targets);
}

// INSERT: where the assignments of each upsert clause (DO UPDATE SET) begin, from i.
std::vector<std::size_t> Translator::upsertAssignments(std::size_t i) const
{
    std::vector<std::size_t> starts;
    const auto doUpdateSet = [&](std::size_t k) {
        return t_[k].isWord("DO") && at(k + 1).isWord("UPDATE") && at(k + 2).isWord("SET");
    };
    for (i = firstOutsideParentheses(i, doUpdateSet); i < t_.size(); i = firstOutsideParentheses(i + 3, doUpdateSet))
        starts.push_back(i + 3);
    return starts;
}

} // namespace broadbase::sql
