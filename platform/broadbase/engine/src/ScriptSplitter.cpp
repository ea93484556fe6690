/*
 * Splits a script's text into statements. nextStatement lexes from a position to the first
 * significant token and skips a "/" that stands alone on its line as an empty statement. A block
 * beginning CREATE OR REPLACE SCRIPT or EXECUTE SCRIPT AS runs to the first later line holding
 * only "/" and keeps its text as written. Any other statement ends at a ";" or a lone "/" token
 * and is trimmed. Each piece reports where the next search starts, and splitStatements feeds that
 * back until nothing is left.
 */
#include "Lexer.h"
#include "broadbase/ScriptFile.h"

#include <array>
#include <optional>

namespace broadbase {

namespace {

using sql::Lexer;
using sql::Token;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Whether [begin, end) is the only thing on its line but blanks.
bool aloneOnLine(std::string_view text, std::size_t begin, std::size_t end)
{
    // Walks back to the start of the line, then forward to its end; "\r" counts as a blank, so a
    // "/" followed by CRLF still stands alone.
    for (std::size_t i = begin; i > 0 && text[i - 1] != '\n'; --i) {
        if (!isBlank(text[i - 1]))
            return false;
    }
    for (std::size_t i = end; i < text.size() && text[i] != '\n'; ++i) {
        if (!isBlank(text[i]))
            return false;
    }
    return true;
}

std::size_t lineEnd(std::string_view text, std::size_t pos)
{
    std::size_t end = text.find('\n', pos);
    // The position after the newline, or the text's end when there is none, so repeated lineEnd
    // calls always reach text.size().
    return end == std::string_view::npos ? text.size() : end + 1;
}

std::string trimmed(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && (isBlank(text[b]) || text[b] == '\n'))
        ++b;
    std::size_t e = text.size();
    while (e > b && (isBlank(text[e - 1]) || text[e - 1] == '\n'))
        --e;
    return std::string(text.substr(b, e - b));
}

template <std::size_t N>
bool beginsWithWords(std::string_view text, const std::array<std::string_view, N>& words)
{
    Lexer lexer(text);
    for (std::string_view word : words) {
        std::optional<Token> token = lexer.nextSignificant();
        if (!token || !token->isWord(word))
            return false;
    }
    return true;
}

} // namespace

bool isBlockHead(std::string_view text)
{
    return beginsWithWords(text, std::array<std::string_view, 4>{"CREATE", "OR", "REPLACE", "SCRIPT"})
           || beginsWithWords(text, std::array<std::string_view, 3>{"EXECUTE", "SCRIPT", "AS"});
}

std::optional<ScriptPiece> nextStatement(std::string_view text, std::size_t pos)
{
    while (pos < text.size()) {
        Lexer lexer(text.substr(pos));
        std::optional<Token> first = lexer.nextSignificant();
        if (!first)
            return std::nullopt;
        // Token positions are relative to the substring the lexer was given, hence the offset pos.
        const std::size_t start = pos + first->begin;
        if (first->isSymbol("/") && aloneOnLine(text, start, start + 1)) {
            pos = start + 1; // an empty statement
            continue;
        }
        // Without a terminator the statement runs to the end of the text, and the search after it
        // finds nothing.
        std::size_t end = text.size();
        std::size_t next = text.size();
        const bool block = isBlockHead(text.substr(start));
        if (block) {
            // The search begins on the line after the head's, so a "/" on the head's own line
            // never ends the block; the slash is found in the raw text, not through the lexer.
            for (std::size_t line = lineEnd(text, start); line < text.size(); line = lineEnd(text, line)) {
                std::size_t slash = line;
                while (slash < text.size() && isBlank(text[slash]))
                    ++slash;
                if (slash < text.size() && text[slash] == '/' && aloneOnLine(text, slash, slash + 1)) {
                    end = line;
                    next = slash + 1;
                    break;
                }
            }
        } else {
            Lexer rest(text.substr(start));
            while (std::optional<Token> token = rest.nextSignificant()) {
                const std::size_t b = start + token->begin;
                if (token->isSymbol(";") || (token->isSymbol("/") && aloneOnLine(text, b, b + 1))) {
                    end = b;
                    next = b + 1;
                    break;
                }
            }
        }
        std::string statement = block ? std::string(text.substr(start, end - start))
                                      : trimmed(text.substr(start, end - start));
        // A piece that is blank after trimming, as the one between ";;", is skipped, and the
        // search goes on after its terminator.
        if (!trimmed(statement).empty())
            return ScriptPiece{std::move(statement), start, next};
        pos = next;
    }
    return std::nullopt;
}

std::vector<std::string> splitStatements(std::string_view text)
{
    std::vector<std::string> statements;
    std::size_t pos = 0;
    while (std::optional<ScriptPiece> piece = nextStatement(text, pos)) {
        statements.push_back(std::move(piece->text));
        pos = piece->next;
    }
    return statements;
}

} // namespace broadbase
