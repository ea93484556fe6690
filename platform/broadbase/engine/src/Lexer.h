#pragma once

#include "broadbase/Names.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broadbase::sql {

enum class TokenKind {
    Word,       // a bare name or keyword: letters, digits, _ $ # and any non-ASCII byte
    QuotedName, // "name" or `name` (the quote inside written twice), or [name] (no ] inside)
    String,     // 'text', a single quote inside written twice
    Number,     // 12, 1.5, 2e10
    Symbol,     // punctuation and operators: ( ) , . ; ? = <> || ...
    Space,      // blanks and line breaks
    Comment,    // -- to the end of the line, or /* ... */
};

struct Token {
    TokenKind kind;
    std::size_t begin; // offset of the first character in the statement
    std::size_t end;   // offset just after the last character
    std::string_view text;

    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
    bool isSymbol(std::string_view symbol) const { return kind == TokenKind::Symbol && text == symbol; }
    // A keyword test: a bare word equal to upperWord without regard to case.
    bool isWord(std::string_view upperWord) const;
};

// Splits a statement into tokens one at a time, so that a caller can stop before text that is not
// SQL at all (the body of a stored script). Quotes are matched exactly: nothing inside a literal or
// a quoted name is ever taken for anything else.
class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    // The next token, or nothing at the end of the text. An unterminated literal, quoted name or
    // comment is a syntax error (ServerError).
    std::optional<Token> next();
    // The next token that is neither space nor comment.
    std::optional<Token> nextSignificant();
    std::size_t position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The tokens of a whole statement that carry meaning: no spaces, no comments.
std::vector<Token> significantTokens(std::string_view text);

// The name a Word or QuotedName token stands for: a word as written, a quoted name without its
// quotes and with each doubled quote made single (a name in brackets has none).
std::string nameOf(const Token& token);
// The value of a String token.
std::string stringValue(const Token& token);
// name as a quoted name, each double quote in it written twice.
std::string quoteName(std::string_view name);
// text as a text literal, each single quote in it written twice.
std::string quoteText(std::string_view text);

using broadbase::equalsNoCase;
std::string upperCase(std::string_view text);

} // namespace broadbase::sql
