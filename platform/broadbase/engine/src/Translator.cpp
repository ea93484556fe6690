#include "Translator.h"

#include "ColumnTypes.h"
#include "Lexer.h"
#include "ValuePlaces.h"
#include "broadbase/Decimal.h"
#include "broadbase/ServerError.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

namespace broadbase::sql {

namespace {

constexpr std::array<std::string_view, 4> DictionaryViews = {
    "DBA_SCHEMAS", "DBA_SCRIPTS", "DBA_SCRIPTS_TEXT", "DBA_DATA_FILES"};

// Words that may follow a table name and are not an alias of it.
constexpr std::array<std::string_view, 30> NotAnAlias = {
    "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "OFFSET", "UNION", "INTERSECT", "EXCEPT", "ON",
    "USING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "SET",
    "VALUES", "SELECT", "WINDOW", "RETURNING", "DEFAULT", "INDEXED", "NOT", "AS", "FROM", "DO"};

// Words that end the list of tables after FROM.
constexpr std::array<std::string_view, 12> EndOfTableList = {
    "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "INTERSECT", "EXCEPT", "WINDOW",
    "SET", "SELECT", "RETURNING"};

// Words that end the assignments of SET (UPDATE ... FROM, an upsert's WHERE, a further upsert clause).
constexpr std::array<std::string_view, 6> EndOfAssignments = {"WHERE", "FROM", "RETURNING", "ORDER", "LIMIT", "ON"};

// Words that end a column's type and begin its constraints.
constexpr std::array<std::string_view, 11> ColumnConstraintWords = {
    "CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE", "REFERENCES", "GENERATED", "AS"};

// The types a column may be declared with (the words before a length or precision).
constexpr std::array<std::string_view, 26> ColumnTypeNames = {
    "VARCHAR", "VARCHAR2", "NVARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CHARACTER", "CHARACTER VARYING",
    "LONG VARCHAR", "TEXT", "SMALLINT", "INTEGER", "INT", "BIGINT", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "REAL",
    "DECIMAL", "NUMERIC", "NUMBER", "DATE", "TIME", "TIMESTAMP", "DATETIME", "VARBINARY"};

// Types whose length the server enforces.
constexpr std::array<std::string_view, 7> LengthTypes = {
    "VARCHAR", "VARCHAR2", "NVARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CHARACTER"};

template <std::size_t N>
bool isOneOf(const Token& token, const std::array<std::string_view, N>& words)
{
    return token.kind == TokenKind::Word
           && std::any_of(words.begin(), words.end(), [&](std::string_view w) { return token.isWord(w); });
}

std::string joinedName(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ".") + part;
    return joined;
}

// Where a table name stands decides what the translator does with it.
enum class TableUse {
    Source,    // FROM, JOIN, UPDATE: given its own name as alias so that T.column keeps working
    Target,    // INSERT INTO, DROP TABLE, REFERENCES: the name alone
    Create,    // CREATE TABLE: the schema must exist
};

class Translator {
public:
    Translator(std::string_view text, NameLookup& names) : text_(text), names_(names) {}

    Translation run()
    {
        Translation result;
        // Scripts are looked at token by token: their body is not SQL and is never tokenized.
        Lexer head(text_);
        std::array<std::optional<Token>, 4> first;
        for (auto& token : first)
            token = head.nextSignificant();
        if (!first[0])
            throw ServerError(Failure::Syntax, "Empty statement");
        if (first[0]->isWord("CREATE") && first[1] && first[1]->isWord("OR") && first[2]
            && first[2]->isWord("REPLACE") && first[3] && first[3]->isWord("SCRIPT")) {
            createScript(head, result);
            return result;
        }

        t_ = significantTokens(text_);
        const Token& w = t_[0];
        if (w.isWord("SELECT") && isExportCall()) {
            exportCall(result);
            return result;
        }
        if (w.isWord("SELECT")) {
            result.kind = StatementKind::Query;
            walk(0);
        } else if (w.isWord("INSERT")) {
            result.kind = StatementKind::Insert;
            refuseConflictClause();
            expectWord(1, "INTO");
            const std::size_t next = tableItem(2, TableUse::Target);
            const std::string table = lastTable_;
            walk(next);
            exactValues(table, next); // after the walk: at the same place, its edits go first
            for (std::size_t set : upsertAssignments(next))
                exactAssignments(table, set);
        } else if (w.isWord("UPDATE")) {
            result.kind = StatementKind::Update;
            refuseConflictClause();
            const std::size_t next = tableItem(1, TableUse::Source);
            const std::string table = lastTable_;
            walk(next);
            exactAssignments(table, assignmentsOfUpdate(next));
        } else if (w.isWord("DELETE")) {
            result.kind = StatementKind::Delete;
            expectWord(1, "FROM");
            walk(0);
        } else if (w.isWord("CREATE") && at(1).isWord("TABLE")) {
            result.kind = StatementKind::CreateTable;
            createTable();
        } else if (w.isWord("DROP") && at(1).isWord("TABLE")) {
            result.kind = StatementKind::DropTable;
            expectEnd(tableItem(2, TableUse::Target));
        } else if (w.isWord("DROP") && at(1).isWord("SCRIPT")) {
            result.kind = StatementKind::DropScript;
            std::vector<std::string> parts;
            expectEnd(qualifiedName(2, parts));
            scriptName(parts, result);
            return result;
        } else if (w.isWord("CREATE") && at(1).isWord("VIEW")) {
            result.kind = StatementKind::CreateView;
            createView(result);
        } else if (w.isWord("DROP") && at(1).isWord("VIEW")) {
            result.kind = StatementKind::DropView;
            expectEnd(viewName(2, TableUse::Target, result));
        } else if (w.isWord("ALTER") && at(1).isWord("TABLESPACE")) {
            result.kind = StatementKind::AlterTablespace;
            alterTablespace(result);
            return result;
        } else {
            throw ServerError(Failure::NotSupported, "Statement not supported: " + std::string(w.text));
        }
        exactComparisons();
        result.storageSql = applyEdits();
        return result;
    }

private:
    struct Edit {
        std::size_t begin;
        std::size_t end;
        std::string text;
    };

    const Token& at(std::size_t i) const
    {
        static const Token none{TokenKind::Space, 0, 0, {}};
        return i < t_.size() ? t_[i] : none;
    }

    [[noreturn]] void syntaxError(std::size_t i, std::string_view what) const
    {
        if (i < t_.size())
            throw ServerError(Failure::Syntax, std::string(what) + " near \"" + std::string(t_[i].text) + "\"");
        throw ServerError(Failure::Syntax, std::string(what) + " at the end of the statement");
    }

    void expectWord(std::size_t i, std::string_view word) const
    {
        if (!at(i).isWord(word))
            syntaxError(i, std::string(word) + " expected");
    }

    // Only a closing semicolon may follow; it is dropped, since the storage runs one statement.
    void expectEnd(std::size_t i)
    {
        if (i < t_.size() && t_[i].isSymbol(";") && i + 1 == t_.size()) {
            edits_.push_back({t_[i].begin, t_[i].end, ""});
            return;
        }
        if (i < t_.size())
            syntaxError(i, "End of statement expected");
    }

    // INSERT OR REPLACE and its kin, UPDATE OR ...: the server has no such clause.
    void refuseConflictClause() const
    {
        if (at(1).isWord("OR"))
            throw ServerError(Failure::NotSupported, "Statement not supported: " + upperCase(t_[0].text) + " OR "
                                                         + upperCase(at(2).text));
    }

    // Reads name ( . name )* from i; returns the index after it.
    std::size_t qualifiedName(std::size_t i, std::vector<std::string>& parts) const
    {
        if (!at(i).isName())
            syntaxError(i, "Name expected");
        parts.push_back(nameOf(t_[i]));
        while (at(i + 1).isSymbol(".")) {
            if (!at(i + 2).isName())
                syntaxError(i + 2, "Name expected");
            parts.push_back(nameOf(t_[i + 2]));
            i += 2;
        }
        return i + 1;
    }

    static void checkNameParts(const std::vector<std::string>& parts)
    {
        for (const std::string& part : parts) {
            if (part.empty() || part.find('.') != std::string::npos)
                throw ServerError(Failure::Syntax, "Invalid name: " + joinedName(parts));
        }
        if (parts.size() > 2)
            throw ServerError(Failure::Syntax, "Invalid name: " + joinedName(parts));
    }

    // A name without schema when the user has no schema of its own: what kind of object it names
    // and that it needs one.
    [[noreturn]] static void schemaNeeded(std::string_view kind, const std::string& name)
    {
        throw ServerError(Failure::SchemaNotFound,
                          std::string(kind) + " " + name + " needs a schema: the user has no schema of its own");
    }

    std::string resolveTable(const std::vector<std::string>& parts, TableUse use, std::string_view kind = "Table")
    {
        checkNameParts(parts);
        std::string schema;
        std::string table;
        if (parts.size() == 1) {
            if (std::optional<std::string> view = dictionaryView(parts[0]); view && use != TableUse::Create)
                return storageTableName("SYSTEM", *view);
            schema = names_.defaultSchema();
            table = parts[0];
        } else {
            schema = parts[0];
            table = parts[1];
        }
        std::optional<std::string> known = schema.empty() ? std::nullopt : names_.schemaName(schema);
        if (!known) {
            if (use == TableUse::Create && schema.empty())
                schemaNeeded(kind, table);
            if (use == TableUse::Create)
                throw ServerError(Failure::SchemaNotFound, "Schema " + schema + " does not exist");
            throw ServerError(Failure::TableNotFound, "Table or view " + joinedName(parts) + " does not exist");
        }
        return storageTableName(*known, table);
    }

    // A table name at i (or a parenthesised query after FROM). Returns the index after the name
    // and its alias.
    std::size_t tableItem(std::size_t i, TableUse use)
    {
        if (use == TableUse::Source && at(i).isSymbol("("))
            return i; // a query in parentheses: the walk goes into it
        if (!at(i).isName())
            syntaxError(i, "Table name expected");
        std::vector<std::string> parts;
        const std::size_t first = i;
        const std::size_t next = qualifiedName(i, parts);
        const std::size_t last = next - 1;
        if (use == TableUse::Source && at(next).isSymbol("("))
            throw ServerError(Failure::NotSupported, "Table functions are not supported: " + joinedName(parts));
        const std::string storage = resolveTable(parts, use);
        if (use != TableUse::Create)
            tables_.push_back(storage);
        lastTable_ = storage;
        edits_.push_back({t_[first].begin, t_[last].end, quoteName(storage)});
        if (use == TableUse::Source) {
            const Token& after = at(next);
            bool hasAlias = after.isWord("AS") || after.kind == TokenKind::QuotedName
                            || (after.kind == TokenKind::Word && !isOneOf(after, NotAnAlias));
            if (!hasAlias)
                edits_.push_back({t_[last].end, t_[last].end, " AS " + std::string(t_[last].text)});
        }
        return next;
    }

    // Goes through the rest of a statement from i, translating every table name and every
    // schema.table.column reference.
    void walk(std::size_t i)
    {
        std::vector<bool> inTableList{false}; // one entry per depth of parentheses
        for (; i < t_.size(); ++i) {
            const Token& token = t_[i];
            if (token.isSymbol("(")) {
                inTableList.push_back(false);
            } else if (token.isSymbol(")")) {
                if (inTableList.size() == 1)
                    syntaxError(i, "Unbalanced parenthesis");
                inTableList.pop_back();
            } else if (token.isSymbol(";")) {
                if (i + 1 != t_.size() || inTableList.size() != 1)
                    throw ServerError(Failure::Syntax, "Only one statement can be run at a time");
                edits_.push_back({token.begin, token.end, ""});
            } else if (token.isSymbol(",") && inTableList.back()) {
                i = tableItem(i + 1, TableUse::Source) - 1;
            } else if (token.isWord("WITH")) {
                // a common table expression, at the start or inside a subquery: the server has none
                throw ServerError(Failure::NotSupported, "Statement not supported: WITH");
            } else if (token.isWord("FROM") || token.isWord("JOIN")) {
                if (token.isWord("FROM") && i >= 1 && at(i - 1).isWord("DISTINCT"))
                    continue; // IS [NOT] DISTINCT FROM compares values
                inTableList.back() = true;
                i = tableItem(i + 1, TableUse::Source) - 1;
            } else if (token.isWord("REFERENCES")) {
                i = tableItem(i + 1, TableUse::Target) - 1;
            } else if (isOneOf(token, EndOfTableList)) {
                inTableList.back() = false;
            } else if (token.kind == TokenKind::Number && longNumber(t_, withSign(t_, i))) {
                longNumbers_.push_back(i);
            } else if (token.isName() && at(i + 1).isSymbol(".") && at(i + 2).isName()
                       && at(i + 3).isSymbol(".") && (at(i + 4).isName() || at(i + 4).isSymbol("*"))) {
                // schema.table.column: the table stands in the query under its own name
                edits_.push_back({token.begin, t_[i + 2].begin, ""});
                i += 2;
            }
        }
        if (inTableList.size() != 1)
            throw ServerError(Failure::Syntax, "Unbalanced parenthesis");
    }

    // The stored form of an exact column's value: the call of the decimal function, made of what
    // comes before the value and what comes after it.
    static std::string decimalCallHead() { return std::string(types::DecimalFunction) + "("; }
    static std::string decimalCallTail(long long precision, int scale, const std::string& column)
    {
        return ", " + std::to_string(precision) + ", " + std::to_string(scale) + ", " + quoteText(column) + ")";
    }

    // INSERT: the values for exact columns, from i (after the table name), go in through the
    // decimal function, so that they are stored rounded to their column's scale and a value with
    // too many digits (or no number) makes the statement fail before anything is stored. A list of
    // values of the wrong length is left as it is: the storage refuses it. The column list is read
    // in every INSERT, so that what the storage would take for a name is one here too, or refused.
    void exactValues(const std::string& table, std::size_t i)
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
        if (std::none_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.exact; }))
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
    std::size_t queryEnd(std::size_t i) const
    {
        return firstOutsideParentheses(i, [&](std::size_t k) {
            return t_[k].isSymbol(";") || t_[k].isWord("RETURNING") || (t_[k].isWord("ON") && at(k + 1).isWord("CONFLICT"));
        });
    }

    // From i, the first token outside the parentheses opened after i for which found(index) holds;
    // past the end when there is none.
    template <typename Found>
    std::size_t firstOutsideParentheses(std::size_t i, Found found) const
    {
        for (std::size_t depth = 0; i < t_.size(); ++i) {
            if (t_[i].isSymbol("("))
                ++depth;
            else if (t_[i].isSymbol(")") && depth > 0)
                --depth;
            else if (depth == 0 && found(i))
                break;
        }
        return i;
    }

    // The values of a row that go into exact columns, each with its column; none when the row is
    // not as long as the list of columns.
    static std::vector<std::pair<TokenRange, const StoredColumn*>>
    exactOnes(const std::vector<TokenRange>& values, const std::vector<const StoredColumn*>& targets)
    {
        std::vector<std::pair<TokenRange, const StoredColumn*>> exact;
        for (std::size_t v = 0; v < values.size() && values.size() == targets.size(); ++v) {
            if (targets[v] != nullptr && targets[v]->exact)
                exact.emplace_back(values[v], targets[v]);
        }
        return exact;
    }

    // VALUES (row), (row) ... from i up to end: each value of an exact column in place, through the
    // decimal function. False when the rows are not all there is up to end (a compound query, an
    // ORDER BY, a slip of syntax): the query is then taken whole.
    bool exactRows(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets)
    {
        std::vector<Edit> wraps;
        std::vector<TokenRange> texts;
        for (;;) {
            std::size_t close = i;
            const std::optional<std::vector<TokenRange>> values = valueList(t_, i, end, close);
            if (!values)
                return false;
            for (const auto& [value, column] : exactOnes(*values, targets)) {
                for (Edit& wrap : exactWrap(value, *column))
                    wraps.push_back(std::move(wrap));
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

    // The edits that hand an exact column the value [first, last] through the decimal function.
    std::array<Edit, 2> exactWrap(TokenRange value, const StoredColumn& column) const
    {
        return {Edit{t_[value.first].begin, t_[value.first].begin, decimalCallHead()},
                Edit{t_[value.last].end, t_[value.last].end,
                     decimalCallTail(column.precision, column.scale, column.name)}};
    }

    // UPDATE: where its assignments begin, after the SET that follows the table (from i); past the
    // end when there is none.
    std::size_t assignmentsOfUpdate(std::size_t i) const
    {
        const std::size_t set = firstOutsideParentheses(i, [&](std::size_t k) { return t_[k].isWord("SET"); });
        return std::min(set + 1, t_.size());
    }

    // INSERT: where the assignments of each upsert clause (DO UPDATE SET) begin, from i.
    std::vector<std::size_t> upsertAssignments(std::size_t i) const
    {
        std::vector<std::size_t> starts;
        const auto doUpdateSet = [&](std::size_t k) {
            return t_[k].isWord("DO") && at(k + 1).isWord("UPDATE") && at(k + 2).isWord("SET");
        };
        for (i = firstOutsideParentheses(i, doUpdateSet); i < t_.size(); i = firstOutsideParentheses(i + 3, doUpdateSet))
            starts.push_back(i + 3);
        return starts;
    }

    // Where the assignment that begins at i ends: at a comma of its own depth or at the word that
    // ends the list of assignments.
    std::size_t assignmentEnd(std::size_t i) const
    {
        return firstOutsideParentheses(i, [&](std::size_t k) {
            return t_[k].isSymbol(",") || t_[k].isSymbol(";") || isOneOf(t_[k], EndOfAssignments);
        });
    }

    // SET column = value, ... from i (UPDATE, and the update of an upsert): the value of each exact
    // column goes in through the decimal function, so that the statement stores it rounded and its
    // RETURNING shows what is stored. A row of values for a list of columns, (A, B) = (x, y), is
    // taken value by value; a query's row, (A, B) = (SELECT ...), is left to the column's guard,
    // which refuses a value that is not rounded.
    void exactAssignments(const std::string& table, std::size_t i)
    {
        if (i >= t_.size())
            return;
        const std::vector<StoredColumn> columns = names_.tableColumns(table);
        if (std::none_of(columns.begin(), columns.end(), [](const StoredColumn& c) { return c.exact; }))
            return;
        const auto exactColumn = [&](TokenRange name) -> const StoredColumn* {
            if (name.first != name.last || !t_[name.first].isName())
                return nullptr;
            const auto column = std::find_if(columns.begin(), columns.end(), [&](const StoredColumn& c) {
                return equalsNoCase(c.name, nameOf(t_[name.first]));
            });
            return column != columns.end() && column->exact ? &*column : nullptr;
        };
        const auto give = [&](TokenRange value, const StoredColumn* column) {
            if (column == nullptr)
                return;
            for (Edit& wrap : exactWrap(value, *column))
                edits_.push_back(std::move(wrap));
            exactText(value);
        };
        for (;;) {
            const std::size_t end = assignmentEnd(i);
            std::size_t close = i;
            if (at(i).isSymbol("(")) {
                const std::optional<std::vector<TokenRange>> names = valueList(t_, i, end, close);
                std::size_t valuesClose = close;
                const std::optional<std::vector<TokenRange>> values =
                    names && at(close + 1).isSymbol("=") ? valueList(t_, close + 2, end, valuesClose) : std::nullopt;
                if (values && valuesClose + 1 == end && values->size() == names->size()
                    && !at(close + 3).isWord("SELECT") && !at(close + 3).isWord("VALUES")) {
                    for (std::size_t v = 0; v < values->size(); ++v)
                        give((*values)[v], exactColumn((*names)[v]));
                }
            } else if (at(i + 1).isSymbol("=") && i + 2 < end) {
                give({i + 2, end - 1}, exactColumn({i, i}));
            }
            if (!at(end).isSymbol(","))
                return;
            i = end + 1;
        }
    }

    // INSERT ... SELECT from i up to end: the query's rows are taken by position and the values of
    // exact columns made so on their way into the table. A query with a number of columns other
    // than the table's (or the list's) is refused as the storage refuses it for other tables.
    void exactQuery(const std::string& table, bool columnList, std::size_t i, std::size_t end,
                    const std::vector<const StoredColumn*>& targets)
    {
        if (end == i)
            return;
        for (const std::vector<TokenRange>& row : writtenRows(t_, i, end)) {
            for (const auto& [value, column] : exactOnes(row, targets))
                exactText(value);
        }
        if (const std::optional<int> count = names_.resultColumns(editedText(t_[i].begin, t_[end - 1].end));
            count && static_cast<std::size_t>(*count) != targets.size()) {
            const std::string given = std::to_string(*count);
            const std::string wanted = std::to_string(targets.size());
            throw ServerError(Failure::ColumnCountMismatch,
                              columnList ? given + " values for " + wanted + " columns"
                                         : "table " + table + " has " + wanted + " columns but " + given
                                               + " values were supplied");
        }
        std::string names;
        std::string values;
        for (std::size_t c = 0; c < targets.size(); ++c) {
            const std::string name = quoteName("#" + std::to_string(c + 1));
            names += (c == 0 ? "" : ", ") + name;
            const StoredColumn* column = targets[c];
            values += (c == 0 ? "" : ", ")
                      + (column != nullptr && column->exact
                             ? decimalCallHead() + name + decimalCallTail(column->precision, column->scale, column->name)
                             : name);
        }
        // WHERE: an upsert clause after the query's FROM is not taken for a join's ON
        edits_.push_back({t_[i].begin, t_[i].begin, "WITH \"#values\" (" + names + ") AS ("});
        edits_.push_back({t_[end - 1].end, t_[end - 1].end, ") SELECT " + values + " FROM \"#values\" WHERE true"});
    }

    // A long number literal (more digits than a double holds, no 64-bit integer) that an exact
    // column receives goes to the storage as its text, so that the column gets every digit; any
    // other value is left as it is.
    void exactText(TokenRange value)
    {
        value = withoutParentheses(t_, value);
        if (std::optional<std::string> number = longNumber(t_, value); number && texted_.insert(value.last).second)
            edits_.push_back({t_[value.first].begin, t_[value.last].end, quoteText(*number)});
    }

    // Long number literals elsewhere stay numbers, which the storage compares and computes with
    // as binary fractions; compared with an exact column (or given to one by SET), one keeps its
    // every digit as well, since the column compares its own texts by value.
    void exactComparisons()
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
    bool isExactColumn(const std::string& name)
    {
        for (const std::string& table : tables_) {
            for (const StoredColumn& column : names_.tableColumns(table)) {
                if (column.exact && equalsNoCase(column.name, name))
                    return true;
            }
        }
        return false;
    }

    void createTable()
    {
        std::size_t open = tableItem(2, TableUse::Create);
        if (!at(open).isSymbol("("))
            throw ServerError(Failure::NotSupported, "CREATE TABLE needs a list of columns");
        // a table's own conflict clause would make its INSERTs and UPDATEs into INSERT OR ... and
        // UPDATE OR ..., which the server does not have
        for (std::size_t i = open; i + 1 < t_.size(); ++i) {
            if (t_[i].isWord("ON") && t_[i + 1].isWord("CONFLICT"))
                throw ServerError(Failure::NotSupported, "Statement not supported: ON CONFLICT");
        }
        // Split the column list at its top-level commas.
        std::size_t itemStart = open + 1;
        std::size_t depth = 1;
        std::size_t i = open + 1;
        for (; i < t_.size() && depth > 0; ++i) {
            if (t_[i].isSymbol("(")) {
                ++depth;
            } else if (t_[i].isSymbol(")") || (t_[i].isSymbol(",") && depth == 1)) {
                if (t_[i].isSymbol(")") && --depth > 0)
                    continue;
                columnDefinition(itemStart, i);
                itemStart = i + 1;
            }
        }
        if (depth > 0)
            syntaxError(i, "Unbalanced parenthesis");
        const std::size_t close = i - 1;
        // TABLESPACE "X" INDEX TABLESPACE "Y": the tablespaces must exist; the storage keeps no
        // tablespaces, so the clauses go no further.
        std::size_t j = close + 1;
        while (j < t_.size()) {
            if (at(j).isWord("INDEX"))
                ++j;
            if (at(j).isWord("TABLESPACE") && at(j + 1).isName()) {
                std::string tablespace = nameOf(t_[j + 1]);
                if (!names_.tablespaceExists(tablespace))
                    throw ServerError(Failure::TablespaceNotFound, "Tablespace " + tablespace + " does not exist");
                j += 2;
            } else if (at(j).isSymbol(";") && j + 1 == t_.size()) {
                ++j;
            } else {
                syntaxError(j, "TABLESPACE expected");
            }
        }
        edits_.push_back({t_[close].end, text_.size(), ""});
        keyIntegers();
    }

    // The parenthesis that closes the one at open, before end.
    std::size_t closingParenthesis(std::size_t open, std::size_t end) const
    {
        std::size_t close = open;
        for (std::size_t depth = 0; close < end; ++close) {
            if (t_[close].isSymbol("("))
                ++depth;
            else if (t_[close].isSymbol(")") && --depth == 0)
                return close;
        }
        syntaxError(close, "Unbalanced parenthesis");
    }

    // An exact column whose value the storage computes, from the expression in parentheses at
    // open: the expression goes through the decimal function, so that the value is rounded to the
    // column's scale wherever it is computed, and one with too many digits fails there.
    void generatedValue(std::size_t open, std::size_t end, const std::string& column, const ColumnType& type)
    {
        const std::size_t close = closingParenthesis(open, end);
        edits_.push_back({t_[open].end, t_[open].end, decimalCallHead()});
        edits_.push_back({t_[close].begin, t_[close].begin, decimalCallTail(type.length, type.scale, column)});
    }

    // One item of a column list, tokens [begin, end): a column (name type constraints) or a table
    // constraint. A text column of limited length gets the check that keeps longer values out.
    void columnDefinition(std::size_t begin, std::size_t end)
    {
        if (begin >= end)
            syntaxError(begin, "Column definition expected");
        for (std::size_t i = begin; i < end; ++i) {
            if (t_[i].isWord("REFERENCES"))
                tableItem(i + 1, TableUse::Target);
        }
        const Token& first = t_[begin];
        if (first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE")
            || first.isWord("CHECK") || first.isWord("FOREIGN")) {
            for (std::size_t i = begin; i + 2 < end; ++i) {
                if (!(t_[i].isWord("PRIMARY") && t_[i + 1].isWord("KEY") && t_[i + 2].isSymbol("(")))
                    continue;
                for (std::size_t j = i + 3; j < end && !t_[j].isSymbol(")"); ++j) {
                    if (t_[j].isName() && !t_[j].isWord("ASC") && !t_[j].isWord("DESC") && !t_[j].isWord("COLLATE"))
                        tableKey_.push_back(nameOf(t_[j]));
                }
            }
            return;
        }
        if (!first.isName())
            syntaxError(begin, "Column name expected");
        valueChecks(begin, end);
        std::size_t k = begin + 1;
        if (k >= end || !isOneOf(t_[k], LengthTypes))
            return;
        if (t_[k].isWord("CHARACTER") && k + 1 < end && t_[k + 1].isWord("VARYING"))
            ++k;
        if (!(k + 3 < end && at(k + 1).isSymbol("(") && at(k + 2).kind == TokenKind::Number
              && at(k + 3).isSymbol(")")))
            return;
        const std::string_view digits = t_[k + 2].text;
        if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9
            || std::stol(std::string(digits)) == 0)
            syntaxError(k + 2, "Invalid length");
        const std::string length(digits);
        const std::string column = nameOf(first);
        edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                          " CONSTRAINT " + quoteName(std::string(LengthCheckPrefix) + length + ":" + column)
                              + " CHECK (length(" + std::string(first.text) + ") <= " + length + ")"});
    }

    // The checks of a column [begin, end) by its type: integers keep to their type's range; exact
    // numbers are stored as text in the order of their values; dates and times are texts of their
    // kind; texts are texts, never bytes.
    void valueChecks(std::size_t begin, std::size_t end)
    {
        std::size_t typeEnd = begin + 1;
        while (typeEnd < end && t_[typeEnd].kind == TokenKind::Word && !isOneOf(t_[typeEnd], ColumnConstraintWords))
            ++typeEnd;
        checkTypeName(begin, typeEnd);
        if (at(typeEnd).isSymbol("(")) {
            std::size_t close = typeEnd;
            while (close < end && !t_[close].isSymbol(")"))
                ++close;
            if (close < end)
                typeEnd = close + 1;
        }
        const Token& first = t_[begin];
        const std::size_t typeBegin = t_[begin + 1].begin;
        const ColumnType type = types::fromDeclaration(text_.substr(typeBegin, t_[typeEnd - 1].end - typeBegin));
        const std::string column = nameOf(first);
        if (typeEnd == begin + 2 && t_[begin + 1].isWord("INTEGER") && hasWords(typeEnd, end, "NOT", "NULL"))
            notNullIntegers_.push_back({column, typeBegin, hasWords(typeEnd, end, "PRIMARY", "KEY")});
        if (type.kind == ColumnType::Date || type.kind == ColumnType::Time || type.kind == ColumnType::Timestamp) {
            const char* typeName = type.kind == ColumnType::Date ? "DATE"
                                   : type.kind == ColumnType::Time ? "TIME"
                                                                   : "TIMESTAMP";
            edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                              " CHECK (" + std::string(types::DateTimeFunction) + "(" + std::string(first.text) + ", '"
                                  + typeName + "', " + quoteText(column) + "))"});
        } else if (type.kind == ColumnType::Text || type.kind == ColumnType::FixedText
                   || type.kind == ColumnType::LongText) {
            const char* typeName = type.kind == ColumnType::Text        ? "VARCHAR"
                                   : type.kind == ColumnType::FixedText ? "CHAR"
                                                                        : "LONG VARCHAR";
            edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                              " CONSTRAINT " + quoteName(std::string(types::TextMarker) + typeName + ":" + column)
                                  + " CHECK (typeof(" + std::string(first.text) + ") <> 'blob')"});
        } else if (const std::optional<types::IntegerRange> range = types::integerRange(type.kind)) {
            const char* typeName = type.kind == ColumnType::SmallInt  ? "SMALLINT"
                                   : type.kind == ColumnType::Integer ? "INTEGER"
                                                                       : "BIGINT";
            const std::string name(first.text);
            // The storage keeps a number beyond 64 bits, and the smallest 64-bit number reached by
            // rounding, as a binary fraction: in a BIGINT column every such one is out of range.
            const std::string check = type.kind == ColumnType::BigInt
                                          ? "typeof(" + name + ") <> 'real' OR (" + name + " > "
                                                + std::to_string(range->min) + " AND " + name + " < "
                                                + std::to_string(range->max) + ")"
                                          : "typeof(" + name + ") NOT IN ('integer', 'real') OR " + name
                                                + " BETWEEN " + std::to_string(range->min) + " AND "
                                                + std::to_string(range->max);
            edits_.push_back({t_[end - 1].end, t_[end - 1].end, types::finiteCheck(typeName, column, name)});
            edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                              " CONSTRAINT " + quoteName(std::string(types::RangeMarker) + typeName + ":" + column)
                                  + " CHECK (" + check + ")"});
        } else if (type.kind == ColumnType::Decimal || type.kind == ColumnType::Numeric) {
            if (type.length < 1 || type.length > Decimal::MaxPrecision || type.scale < 0 || type.scale > type.length)
                throw ServerError(Failure::Syntax, "Invalid precision or scale for column " + column
                                                       + ": at most " + std::to_string(Decimal::MaxPrecision)
                                                       + " digits, of which at most all after the point");
            edits_.push_back({typeBegin, typeBegin, std::string(types::ExactTextMarker)});
            edits_.push_back({t_[end - 1].end, t_[end - 1].end, " COLLATE " + std::string(types::DecimalCollation)});
            const StoredColumn stored{column, true, static_cast<int>(type.length), type.scale};
            for (std::size_t i = typeEnd; i < end; ++i) {
                if (t_[i].isWord("DEFAULT") && i + 1 < end) {
                    i = exactDefault(i + 1, end, stored);
                } else if (t_[i].isWord("AS") && at(i + 1).isSymbol("(")) {
                    generatedValue(i + 1, end, column, type);
                    return;
                }
            }
            // Every statement that the server knows writes the column's values through the decimal
            // function; the guard refuses any other write of a value that is not so, rather than
            // keep it unrounded.
            const std::string name(first.text);
            edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                              " CONSTRAINT " + quoteName(std::string(types::ExactFormMarker) + exactTypeName(stored) + ":"
                                                         + column)
                                  + " CHECK (" + name + " IS " + decimalCallHead() + name
                                  + decimalCallTail(stored.precision, stored.scale, column) + " COLLATE BINARY)"});
        } else if (type.kind == ColumnType::Binary) {
            // bytes are kept as given, never read as a number
            edits_.push_back({typeBegin, typeBegin, std::string(types::BinaryMarker)});
        }
    }

    static std::string exactTypeName(const StoredColumn& column)
    {
        return "DECIMAL(" + std::to_string(column.precision) + "," + std::to_string(column.scale) + ")";
    }

    // The default of an exact column, from i (after DEFAULT): a number, a text that is one, or
    // either in parentheses, is stored as the column keeps it (rounded to its scale), so that a row
    // that takes it holds the value as any other write leaves it; NULL stays. Anything else is
    // refused here, not by every INSERT later. Returns the index of the default's last token.
    std::size_t exactDefault(std::size_t i, std::size_t end, const StoredColumn& column)
    {
        std::size_t last = i;
        if (t_[i].isSymbol("(")) {
            last = closingParenthesis(i, end);
        } else if ((t_[i].isSymbol("-") || t_[i].isSymbol("+")) && i + 1 < end) {
            last = i + 1;
        }
        const TokenRange value = withoutParentheses(t_, {i, last});
        const Token& literal = t_[value.last];
        const bool sign = value.first + 1 == value.last && (t_[value.first].isSymbol("-") || t_[value.first].isSymbol("+"));
        if (value.first == value.last && literal.isWord("NULL"))
            return last;
        std::optional<Decimal> number;
        if (literal.kind == TokenKind::Number && (value.first == value.last || sign))
            number = Decimal::parse(std::string(sign ? t_[value.first].text : "") + std::string(literal.text));
        else if (literal.kind == TokenKind::String && value.first == value.last)
            number = Decimal::parse(stringValue(literal));
        else
            throw ServerError(Failure::NotSupported, "Statement not supported: the default of column " + column.name
                                                         + " of type " + exactTypeName(column)
                                                         + " is no number");
        if (!number)
            throw ServerError(Failure::NotANumber,
                              "Invalid number for column " + column.name + " of type " + exactTypeName(column));
        const Decimal rounded = number->rounded(column.scale);
        if (rounded.integerDigits() > column.precision - column.scale)
            throw ServerError(Failure::OutOfRange, "Numeric value out of range for column " + column.name + " of type "
                                                       + exactTypeName(column));
        edits_.push_back({t_[i].begin, t_[last].end, quoteText(rounded.text())});
        return last;
    }

    // The words of a column's type, tokens (begin, typeEnd), must name one of the server's types: the
    // storage would take any word and keep values by a rule of its own, unlike the type that
    // clients are told.
    void checkTypeName(std::size_t begin, std::size_t typeEnd) const
    {
        std::string words;
        for (std::size_t i = begin + 1; i < typeEnd; ++i)
            words += (words.empty() ? "" : " ") + upperCase(t_[i].text);
        const std::string column = nameOf(t_[begin]);
        if (words.empty())
            throw ServerError(Failure::Syntax, "Column " + column + " needs a type");
        if (std::find(ColumnTypeNames.begin(), ColumnTypeNames.end(), words) == ColumnTypeNames.end())
            throw ServerError(Failure::NotSupported, "Statement not supported: type " + words + " of column " + column);
    }

    // Whether the tokens [begin, end) hold the two words one after the other.
    bool hasWords(std::size_t begin, std::size_t end, std::string_view first, std::string_view second) const
    {
        for (std::size_t i = begin; i + 1 < end; ++i) {
            if (t_[i].isWord(first) && t_[i + 1].isWord(second))
                return true;
        }
        return false;
    }

    // The INTEGER NOT NULL column that is the table's primary key, by a constraint of its own or of
    // the table, is declared to the storage behind the key marker.
    void keyIntegers()
    {
        for (const NotNullInteger& column : notNullIntegers_) {
            const bool key = column.primaryKey || (tableKey_.size() == 1 && equalsNoCase(tableKey_[0], column.name));
            if (key)
                edits_.push_back({column.typeBegin, column.typeBegin, std::string(types::KeyIntegerMarker)});
        }
    }

    void scriptName(const std::vector<std::string>& parts, Translation& result)
    {
        checkNameParts(parts);
        std::string schema = parts.size() == 2 ? parts[0] : names_.defaultSchema();
        if (schema.empty())
            schemaNeeded("Script", parts.back());
        std::optional<std::string> known = names_.schemaName(schema);
        if (!known)
            throw ServerError(Failure::SchemaNotFound, "Schema " + schema + " does not exist");
        result.schema = *known;
        result.name = parts.back();
    }

    void createScript(Lexer& lexer, Translation& result)
    {
        result.kind = StatementKind::CreateScript;
        // The name, token by token, up to the word AS.
        std::vector<Token> nameTokens;
        for (;;) {
            std::optional<Token> token = lexer.nextSignificant();
            if (!token)
                throw ServerError(Failure::Syntax, "AS expected at the end of the statement");
            if (token->isWord("AS") && !nameTokens.empty() && !nameTokens.back().isSymbol("."))
                break;
            nameTokens.push_back(*token);
        }
        t_ = nameTokens;
        std::vector<std::string> parts;
        const std::size_t afterName = qualifiedName(0, parts);
        if (afterName != t_.size())
            syntaxError(afterName, "AS expected");
        scriptName(parts, result);
        // The body starts after "as"; blanks and the line break that end the head line are not part of it.
        std::size_t pos = lexer.position();
        while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t'))
            ++pos;
        if (pos < text_.size() && (text_[pos] == '\r' || text_[pos] == '\n'))
            pos += (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') ? 2 : 1;
        result.body = std::string(text_.substr(pos));
    }

    // The view's name at i: resolved like a table's, but never one of the dictionary views, which
    // belong to the server. Returns the index after the name.
    std::size_t viewName(std::size_t i, TableUse use, Translation& result)
    {
        std::vector<std::string> parts;
        const std::size_t next = qualifiedName(i, parts);
        if (parts.size() == 1 || (parts.size() == 2 && equalsNoCase(parts[0], "SYSTEM"))) {
            if (dictionaryView(parts.back()))
                throw ServerError(Failure::AccessDenied,
                                  "Statement not allowed: " + parts.back() + " is a dictionary view of the server");
        }
        const std::string storage = resolveTable(parts, use, "View");
        const std::size_t dot = storage.find('.');
        result.schema = storage.substr(0, dot);
        result.name = storage.substr(dot + 1);
        edits_.push_back({t_[i].begin, t_[next - 1].end, quoteName(storage)});
        return next;
    }

    void createView(Translation& result)
    {
        const std::size_t as = viewName(2, TableUse::Create, result);
        expectWord(as, "AS");
        if (!at(as + 1).isWord("SELECT"))
            syntaxError(as + 1, "SELECT expected");
        // The query as the user wrote it is kept for the server's exports; the storage gets it translated.
        std::size_t end = text_.size();
        if (t_.back().isSymbol(";"))
            end = t_.back().begin;
        std::size_t begin = t_[as + 1].begin;
        while (end > begin && std::isspace(static_cast<unsigned char>(text_[end - 1])))
            --end;
        result.body = std::string(text_.substr(begin, end - begin));
        walk(as + 1);
    }

    // SELECT * FROM [GENERIC.]EXPORT4INSTALLER ( arguments ) [;]
    bool isExportCall() const
    {
        if (!(at(1).isSymbol("*") && at(2).isWord("FROM") && at(3).isName()))
            return false;
        std::size_t i = 3;
        if (at(4).isSymbol(".") && at(5).isName())
            i = 5;
        return at(i + 1).isSymbol("(") && equalsNoCase(nameOf(t_[i]), ExportFunctionName)
               && (i == 3 || equalsNoCase(nameOf(t_[3]), "GENERIC"));
    }

    void exportCall(Translation& result)
    {
        result.kind = StatementKind::ExportForInstaller;
        std::size_t i = at(4).isSymbol(".") ? 6 : 4;
        if (!names_.schemaName("GENERIC"))
            throw ServerError(Failure::TableNotFound,
                              "Table or view GENERIC." + std::string(ExportFunctionName) + " does not exist");
        ++i; // past "("
        for (;;) {
            bool negative = false;
            if (at(i).isSymbol("-")) {
                negative = true;
                ++i;
            }
            if (at(i).kind == TokenKind::String && !negative)
                result.arguments.push_back(stringValue(t_[i]));
            else if (at(i).kind == TokenKind::Number)
                result.arguments.push_back((negative ? "-" : "") + std::string(t_[i].text));
            else
                syntaxError(i, "A text or a number expected");
            ++i;
            if (at(i).isSymbol(",")) {
                ++i;
                continue;
            }
            if (at(i).isSymbol(")"))
                break;
            syntaxError(i, ", or ) expected");
        }
        ++i;
        if (i < t_.size() && !(t_[i].isSymbol(";") && i + 1 == t_.size()))
            syntaxError(i, "End of statement expected");
    }

    void alterTablespace(Translation& result)
    {
        if (!at(2).isName())
            syntaxError(2, "Tablespace name expected");
        result.name = nameOf(t_[2]);
        expectWord(3, "ADD");
        expectWord(4, "DATAFILE");
        if (at(5).kind != TokenKind::String)
            syntaxError(5, "Data file path expected");
        result.path = stringValue(t_[5]);
        expectWord(6, "SIZE");
        std::size_t i = 7;
        if (at(i).kind != TokenKind::Number || at(i).text.find_first_not_of("0123456789") != std::string_view::npos
            || at(i).text.size() > 9)
            syntaxError(i, "Size in megabytes expected");
        result.megabytes = std::stoll(std::string(t_[i].text));
        // 8M is a number and a word; they must touch or stand apart, as the user wrote them.
        if (!at(i + 1).isWord("M"))
            syntaxError(i + 1, "M expected");
        i += 2;
        if (i < t_.size() && !(t_[i].isSymbol(";") && i + 1 == t_.size()))
            syntaxError(i, "End of statement expected");
    }

    std::string applyEdits() { return editedText(0, text_.size()); }

    // The statement's text from begin to end, with the edits made so far that lie within it.
    std::string editedText(std::size_t begin, std::size_t end)
    {
        std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        std::string out;
        out.reserve(end - begin + 64);
        std::size_t pos = begin;
        for (const Edit& edit : edits_) {
            if (edit.begin < begin || edit.end > end)
                continue;
            out.append(text_.substr(pos, edit.begin - pos));
            out.append(edit.text);
            pos = edit.end;
        }
        out.append(text_.substr(pos, end - pos));
        return out;
    }

    std::string_view text_;
    NameLookup& names_;
    std::vector<Token> t_;
    std::vector<Edit> edits_;
    std::string lastTable_;            // the storage name of the table name read last
    std::vector<std::string> tables_;  // the storage names of the tables the statement reads or writes
    std::vector<std::size_t> longNumbers_; // the long number literals met by the walk
    std::set<std::size_t> texted_;         // long number literals given as texts, by index
    struct NotNullInteger {
        std::string name;
        std::size_t typeBegin;
        bool primaryKey;
    };
    std::vector<NotNullInteger> notNullIntegers_; // CREATE TABLE: columns declared INTEGER NOT NULL
    std::vector<std::string> tableKey_;           // CREATE TABLE: the columns of a PRIMARY KEY (...) item
};

} // namespace

std::string storageTableName(std::string_view schema, std::string_view table)
{
    return std::string(schema) + "." + std::string(table);
}

std::optional<std::string> dictionaryView(std::string_view name)
{
    for (std::string_view view : DictionaryViews) {
        if (equalsNoCase(view, name))
            return std::string(view);
    }
    return std::nullopt;
}

Translation translate(std::string_view statement, NameLookup& names)
{
    return Translator(statement, names).run();
}

} // namespace broadbase::sql
