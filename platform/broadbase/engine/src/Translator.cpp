#include "TranslatorImpl.h"

#include "broadbase/ServerError.h"

namespace broadbase::sql {

Translation Translator::run()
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

void Translator::syntaxError(std::size_t i, std::string_view what) const
{
    if (i < t_.size())
        throw ServerError(Failure::Syntax, std::string(what) + " near \"" + std::string(t_[i].text) + "\"");
    throw ServerError(Failure::Syntax, std::string(what) + " at the end of the statement");
}

void Translator::expectWord(std::size_t i, std::string_view word) const
{
    if (!at(i).isWord(word))
        syntaxError(i, std::string(word) + " expected");
}

// Only a closing semicolon may follow; it is dropped, since the storage runs one statement.
void Translator::expectEnd(std::size_t i)
{
    if (i < t_.size() && t_[i].isSymbol(";") && i + 1 == t_.size()) {
        edits_.push_back({t_[i].begin, t_[i].end, ""});
        return;
    }
    if (i < t_.size())
        syntaxError(i, "End of statement expected");
}

// INSERT OR REPLACE and its kin, UPDATE OR ...: the server has no such clause.
void Translator::refuseConflictClause() const
{
    if (at(1).isWord("OR"))
        throw ServerError(Failure::NotSupported, "Statement not supported: " + upperCase(t_[0].text) + " OR "
                                                     + upperCase(at(2).text));
}

// The parenthesis that closes the one at open, before end.
std::size_t Translator::closingParenthesis(std::size_t open, std::size_t end) const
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

std::string Translator::applyEdits()
{
    return editedText(0, text_.size());
}

// The statement's text from begin to end, with the edits made so far that lie within it.
std::string Translator::editedText(std::size_t begin, std::size_t end)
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

Translation translate(std::string_view statement, NameLookup& names)
{
    return Translator(statement, names).run();
}

} // namespace broadbase::sql
