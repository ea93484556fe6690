#include "TranslatorImpl.h"

#include "broadbase/ServerError.h"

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

std::string joinedName(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : ".") + part;
    return joined;
}

} // namespace

// Reads name ( . name )* from i; returns the index after it.
std::size_t Translator::qualifiedName(std::size_t i, std::vector<std::string>& parts) const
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

void Translator::checkNameParts(const std::vector<std::string>& parts)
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
void Translator::schemaNeeded(std::string_view kind, const std::string& name)
{
    throw ServerError(Failure::SchemaNotFound,
                      std::string(kind) + " " + name + " needs a schema: the user has no schema of its own");
}

std::string Translator::resolveTable(const std::vector<std::string>& parts, TableUse use, std::string_view kind)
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
std::size_t Translator::tableItem(std::size_t i, TableUse use)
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
void Translator::walk(std::size_t i)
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

} // namespace broadbase::sql
