#pragma once

// The translator of one statement, shared by the files that each translate one kind of statement
// or make one rewrite of it.

#include "Lexer.h"
#include "Translator.h"
#include "ValuePlaces.h"
#include "broadbase/Statement.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace broadbase::sql {

// Whether the token is one of the words.
template <std::size_t N>
bool isOneOf(const Token& token, const std::array<std::string_view, N>& words)
{
    return token.kind == TokenKind::Word
           && std::any_of(words.begin(), words.end(), [&](std::string_view w) { return token.isWord(w); });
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

    Translation run();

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

    // Translator.cpp: the tokens, and the statement's text with its edits
    [[noreturn]] void syntaxError(std::size_t i, std::string_view what) const;
    void expectWord(std::size_t i, std::string_view word) const;
    void expectEnd(std::size_t i);
    void refuseConflictClause() const;
    std::size_t closingParenthesis(std::size_t open, std::size_t end) const;
    std::string applyEdits();
    std::string editedText(std::size_t begin, std::size_t end);

    // TranslatorNames.cpp: names of tables and the walk through a statement
    std::size_t qualifiedName(std::size_t i, std::vector<std::string>& parts) const;
    static void checkNameParts(const std::vector<std::string>& parts);
    [[noreturn]] static void schemaNeeded(std::string_view kind, const std::string& name);
    std::string resolveTable(const std::vector<std::string>& parts, TableUse use, std::string_view kind = "Table");
    std::size_t tableItem(std::size_t i, TableUse use);
    void walk(std::size_t i);

    // TranslatorExact.cpp: how an exact or integer column receives its value
    static std::string decimalCallHead();
    static std::string decimalCallTail(long long precision, int scale, const std::string& column);
    static std::string checkedCallHead(const StoredColumn& column);
    static std::string checkedCallTail(const StoredColumn& column);
    std::vector<Edit> checkedWrap(TokenRange value, const StoredColumn& column) const;
    static std::vector<std::pair<TokenRange, const StoredColumn*>>
    checkedOnes(const std::vector<TokenRange>& values, const std::vector<const StoredColumn*>& targets);
    void exactQueryRows(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets);
    void exactText(TokenRange value);
    void exactComparisons();
    bool isExactColumn(const std::string& name);

    // TranslatorInsert.cpp: INSERT
    void exactValues(const std::string& table, std::size_t i);
    std::size_t queryEnd(std::size_t i) const;
    bool exactRows(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets);
    void exactQuery(const std::string& table, bool columnList, std::size_t i, std::size_t end,
                    const std::vector<const StoredColumn*>& targets);
    std::vector<std::size_t> upsertAssignments(std::size_t i) const;

    // TranslatorUpdate.cpp: the assignments of UPDATE and of an upsert
    std::size_t assignmentsOfUpdate(std::size_t i) const;
    std::size_t assignmentEnd(std::size_t i) const;
    void exactAssignments(const std::string& table, std::size_t i);
    void queryRow(std::size_t i, std::size_t end, const std::vector<const StoredColumn*>& targets);

    // TranslatorTable.cpp: CREATE TABLE
    void createTable();
    void generatedValue(std::size_t open, std::size_t end, const StoredColumn& column);
    void columnDefinition(std::size_t begin, std::size_t end);
    void valueChecks(std::size_t begin, std::size_t end);
    static std::string exactTypeName(const StoredColumn& column);
    std::size_t exactDefault(std::size_t i, std::size_t end, const StoredColumn& column);
    void checkTypeName(std::size_t begin, std::size_t typeEnd) const;
    bool hasWords(std::size_t begin, std::size_t end, std::string_view first, std::string_view second) const;
    void keyIntegers();

    // TranslatorObjects.cpp: scripts, views, the export function, data files
    void scriptName(const std::vector<std::string>& parts, Translation& result);
    void createScript(Lexer& lexer, Translation& result);
    std::size_t viewName(std::size_t i, TableUse use, Translation& result);
    void createView(Translation& result);
    bool isExportCall() const;
    void exportCall(Translation& result);
    void alterTablespace(Translation& result);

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

} // namespace broadbase::sql
