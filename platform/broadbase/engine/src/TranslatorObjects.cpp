/*
 * Translates the statements the server carries out itself (scripts, views, the export function and
 * data files), filling the Translation passed in. Script and view names resolve against the
 * catalogue through NameLookup, taking the user's default schema for a bare name and throwing
 * ServerError when no schema fits. createScript reads its name through the lexer and keeps only
 * those tokens in t_; the other methods read the statement's tokens in t_ at fixed positions.
 */
#include "TranslatorImpl.h"

#include "broadbase/ServerError.h"

#include <cctype>

namespace broadbase::sql {

void Translator::scriptName(const std::vector<std::string>& parts, Translation& result)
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

void Translator::createScript(Lexer& lexer, Translation& result)
{
    result.kind = StatementKind::CreateScript;
    // The name, token by token, up to the word AS.
    std::vector<Token> nameTokens;
    for (;;) {
        std::optional<Token> token = lexer.nextSignificant();
        if (!token)
            throw ServerError(Failure::Syntax, "AS expected at the end of the statement");
        // AS ends the name only after a name part, so a part spelled AS right after a dot stays in
        // the name; the lexer then stands just past the AS that opens the body.
        if (token->isWord("AS") && !nameTokens.empty() && !nameTokens.back().isSymbol("."))
            break;
        nameTokens.push_back(*token);
    }
    // qualifiedName and syntaxError read t_, so it holds only the name's tokens; the name must use
    // them all, so "S"."N" X AS fails.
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
    // One line break ends the head line, with CR LF counted as one: "as \r\n  x" gives the body "
    // x".
    if (pos < text_.size() && (text_[pos] == '\r' || text_[pos] == '\n'))
        pos += (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') ? 2 : 1;
    result.body = std::string(text_.substr(pos));
}

// The view's name at i: resolved like a table's, but never one of the dictionary views, which
// belong to the server. Returns the index after the name.
std::size_t Translator::viewName(std::size_t i, TableUse use, Translation& result)
{
    std::vector<std::string> parts;
    const std::size_t next = qualifiedName(i, parts);
    // A dictionary name is refused alone or under SYSTEM, since resolveTable maps such a name to
    // the server's own view for every use but Create.
    if (parts.size() == 1 || (parts.size() == 2 && equalsNoCase(parts[0], "SYSTEM"))) {
        if (dictionaryView(parts.back()))
            throw ServerError(Failure::AccessDenied,
                              "Statement not allowed: " + parts.back() + " is a dictionary view of the server");
    }
    const std::string storage = resolveTable(parts, use, "View");
    // The storage name is split at its first dot into the schema as the catalogue spells it and
    // the view's name.
    const std::size_t dot = storage.find('.');
    result.schema = storage.substr(0, dot);
    result.name = storage.substr(dot + 1);
    edits_.push_back({t_[i].begin, t_[next - 1].end, quoteName(storage)});
    return next;
}

void Translator::createView(Translation& result)
{
    // Index 2 is the name after CREATE VIEW; Create needs an existing schema and leaves the view
    // out of tables_.
    const std::size_t as = viewName(2, TableUse::Create, result);
    expectWord(as, "AS");
    if (!at(as + 1).isWord("SELECT"))
        syntaxError(as + 1, "SELECT expected");
    // The query as the user wrote it is kept for the server's exports; the storage gets it translated.
    std::size_t end = text_.size();
    // The body stops before a closing semicolon and any blanks before it: "SELECT 1 ;" keeps
    // "SELECT 1".
    if (t_.back().isSymbol(";"))
        end = t_.back().begin;
    std::size_t begin = t_[as + 1].begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text_[end - 1])))
        --end;
    result.body = std::string(text_.substr(begin, end - begin));
    // The walk starts at SELECT, so the query's table names get their storage edits too.
    walk(as + 1);
}

// SELECT * FROM [GENERIC.]EXPORT4INSTALLER ( arguments ) [;]
bool Translator::isExportCall() const
{
    if (!(at(1).isSymbol("*") && at(2).isWord("FROM") && at(3).isName()))
        return false;
    std::size_t i = 3;
    if (at(4).isSymbol(".") && at(5).isName())
        i = 5;
    return at(i + 1).isSymbol("(") && equalsNoCase(nameOf(t_[i]), ExportFunctionName)
           && (i == 3 || equalsNoCase(nameOf(t_[3]), "GENERIC"));
}

void Translator::exportCall(Translation& result)
{
    result.kind = StatementKind::ExportForInstaller;
    // i is the index of the opening parenthesis: 6 after GENERIC . name, 4 after a bare name.
    std::size_t i = at(4).isSymbol(".") ? 6 : 4;
    if (!names_.schemaName("GENERIC"))
        throw ServerError(Failure::TableNotFound,
                          "Table or view GENERIC." + std::string(ExportFunctionName) + " does not exist");
    ++i; // past "("
    for (;;) {
        // A minus joins only a number: - 3 gives the argument "-3", while - 'x' is refused.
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

void Translator::alterTablespace(Translation& result)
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
    // Digits only, at most nine, so stoll cannot overflow: SIZE 512M gives 512 megabytes.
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

} // namespace broadbase::sql
