#include "TranslatorImpl.h"


namespace broadbase::sql {

namespace {

// Words that end the assignments of SET (UPDATE ... FROM, an upsert's WHERE, a further upsert clause).
constexpr std::array<std::string_view, 6> EndOfAssignments = {"WHERE", "FROM", "RETURNING", "ORDER", "LIMIT", "ON"};

} // namespace

// UPDATE: where its assignments begin, after the SET that follows the table (from i); past the
// end when there is none.
std::size_t Translator::assignmentsOfUpdate(std::size_t i) const
{
    const std::size_t set = firstOutsideParentheses(i, [&](std::size_t k) { return t_[k].isWord("SET"); });
    return std::min(set + 1, t_.size());
}

// Where the assignment that begins at i ends: at a comma of its own depth or at the word that
// ends the list of assignments.
std::size_t Translator::assignmentEnd(std::size_t i) const
{
    return firstOutsideParentheses(i, [&](std::size_t k) {
        return t_[k].isSymbol(",") || t_[k].isSymbol(";") || isOneOf(t_[k], EndOfAssignments);
    });
}

// SET column = value, ... from i (UPDATE, and the update of an upsert): the value of each exact
// column goes in through the decimal function, so that the statement stores it rounded and its
// RETURNING shows what is stored; that of each integer column through the integer function. A row of values for a list of columns, (A, B) = (x, y), is
// taken value by value; a query's row, (A, B) = (SELECT ...), item by item as an INSERT's query.
void Translator::exactAssignments(const std::string& table, std::size_t i)
{
    if (i >= t_.size())
        return;
    const std::vector<StoredColumn> columns = names_.tableColumns(table);
    if (std::none_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.checksWrites(); }))
        return;
    const auto checkedColumn = [&](TokenRange name) -> const StoredColumn* {
        if (name.first != name.last || !t_[name.first].isName())
            return nullptr;
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const StoredColumn& c) {
            return equalsNoCase(c.name, nameOf(t_[name.first]));
        });
        return column != columns.end() && column->checksWrites() ? &*column : nullptr;
    };
    const auto give = [&](TokenRange value, const StoredColumn* column) {
        if (column == nullptr)
            return;
        for (Edit& wrap : checkedWrap(value, *column))
            edits_.push_back(std::move(wrap));
        if (column->exact)
            exactText(value);
    };
    for (;;) {
        const std::size_t end = assignmentEnd(i);
        std::size_t close = i;
        if (at(i).isSymbol("(")) {
            const std::optional<std::vector<TokenRange>> names = valueList(t_, i, end, close);
            const bool row = names && at(close + 1).isSymbol("=") && close + 2 < end;
            // the query in parentheses (of its own too) whose row the list receives
            const TokenRange query = row ? withoutParentheses(t_, {close + 2, end - 1}) : TokenRange{i, i};
            std::size_t valuesClose = close;
            const std::optional<std::vector<TokenRange>> values =
                row ? valueList(t_, close + 2, end, valuesClose) : std::nullopt;
            const bool isQuery = at(query.first).isWord("SELECT") || at(query.first).isWord("VALUES");
            if (row && query.first != close + 2 && isQuery) {
                std::vector<const StoredColumn*> targets;
                for (const TokenRange& name : *names)
                    targets.push_back(checkedColumn(name));
                queryRow(query.first, query.last + 1, targets);
            } else if (values && valuesClose + 1 == end && values->size() == names->size()) {
                for (std::size_t v = 0; v < values->size(); ++v)
                    give((*values)[v], checkedColumn((*names)[v]));
            }
        } else if (at(i + 1).isSymbol("=") && i + 2 < end) {
            give({i + 2, end - 1}, checkedColumn({i, i}));
        }
        if (!at(end).isSymbol(","))
            return;
        i = end + 1;
    }
}

// SET (columns) = (query) from i up to end: the exact and integer columns of the list (each with its
// column in targets, or nothing) receive the items of the query's row through their functions. A statement that the storage
// cannot prepare as it is written (a query whose row is not as long as the list, correlated or
// not) is left so, for the storage to refuse in its own words.
void Translator::queryRow(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets)
{
    if (std::none_of(targets.begin(), targets.end(), [](const StoredColumn* c) { return c != nullptr; }))
        return;
    if (!names_.prepares(editedText(0, text_.size())))
        return;
    exactQueryRows(i, end, targets);
}

} // namespace broadbase::sql
