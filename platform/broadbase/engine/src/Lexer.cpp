/*
 * Splits SQL text into tokens and converts between token text and the names and values it stands
 * for. Lexer::next picks a token's kind from the character at the current position, scans to the
 * token's end, moves pos_ there and returns a view into the original text. nextSignificant and
 * significantTokens drop spaces and comments from that stream. nameOf and stringValue undo the
 * doubling of quotes that quoted applies through quoteName and quoteText. equalsNoCase and
 * upperCase fold case one byte at a time with upperAscii.
 */
#include "Lexer.h"

#include "broadbase/ServerError.h"

namespace broadbase::sql {

namespace {

bool isWordStart(unsigned char c)
{
    // Every byte from 0x80 up starts or continues a word, so each byte of a multi-byte UTF-8
    // character counts and a non-ASCII name stays one Word token.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isWordChar(unsigned char c)
{
    // Digits, $ and # only continue a word: "a1" is one Word, while "1a" lexes as Number "1" and
    // then Word "a".
    return isWordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Finds the end of a literal or quoted name that starts at pos with quote; a doubled quote stays inside.
std::size_t quotedEnd(std::string_view text, std::size_t pos, char quote, const char* what)
{
    // The search starts after the opening quote. For 'it''s' the first quote found is at 3 and is
    // followed by another, so the search goes on from 5, finds the quote at 6 and returns 7.
    std::size_t i = pos + 1;
    for (;;) {
        std::size_t q = text.find(quote, i);
        // The reported position is 1-based and points at the opening quote.
        if (q == std::string_view::npos)
            throw ServerError(Failure::Syntax, std::string("Unterminated ") + what + " at position "
                                                   + std::to_string(pos + 1));
        // A quote that is the last character cannot be the first of a doubled pair, so it closes
        // the literal.
        if (q + 1 < text.size() && text[q + 1] == quote) {
            i = q + 2;
            continue;
        }
        return q + 1;
    }
}

} // namespace

bool Token::isWord(std::string_view upperWord) const
{
    return kind == TokenKind::Word && equalsNoCase(text, upperWord);
}

std::optional<Token> Lexer::next()
{
    // The position is not moved at the end, so every later call also returns nothing.
    if (pos_ >= text_.size())
        return std::nullopt;
    const std::size_t start = pos_;
    const char c = text_[pos_];
    TokenKind kind;
    std::size_t end;

    if (isSpace(c)) {
        end = pos_;
        while (end < text_.size() && isSpace(text_[end]))
            ++end;
        kind = TokenKind::Space;
    } else if (c == '-' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '-') {
        // The newline is left out of the comment and becomes part of the following Space token; a
        // comment on the last line runs to the end of the text.
        end = text_.find('\n', pos_);
        end = (end == std::string_view::npos) ? text_.size() : end;
        kind = TokenKind::Comment;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        std::size_t close = text_.find("*/", pos_ + 2);
        if (close == std::string_view::npos)
            throw ServerError(Failure::Syntax,
                              "Unterminated comment at position " + std::to_string(pos_ + 1));
        end = close + 2;
        kind = TokenKind::Comment;
    } else if (c == '\'') {
        end = quotedEnd(text_, pos_, '\'', "string literal");
        kind = TokenKind::String;
    } else if (c == '"' || c == '`') {
        end = quotedEnd(text_, pos_, c, "quoted name");
        kind = TokenKind::QuotedName;
    } else if (c == '[') {
        // the storage's other quoting of names: everything up to the first ], which cannot be doubled
        end = text_.find(']', pos_ + 1);
        if (end == std::string_view::npos)
            throw ServerError(Failure::Syntax, "Unterminated quoted name at position " + std::to_string(pos_ + 1));
        ++end;
        kind = TokenKind::QuotedName;
    } else if (isWordStart(static_cast<unsigned char>(c))) {
        end = pos_ + 1;
        while (end < text_.size() && isWordChar(static_cast<unsigned char>(text_[end])))
            ++end;
        kind = TokenKind::Word;
    } else if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
        end = pos_;
        while (end < text_.size() && isDigit(text_[end]))
            ++end;
        if (end < text_.size() && text_[end] == '.') {
            ++end;
            while (end < text_.size() && isDigit(text_[end]))
                ++end;
        }
        // The exponent is taken only if a digit follows the e and its optional sign, so "2e" lexes
        // as Number "2" and then Word "e".
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t e = end + 1;
            if (e < text_.size() && (text_[e] == '+' || text_[e] == '-'))
                ++e;
            if (e < text_.size() && isDigit(text_[e])) {
                end = e;
                while (end < text_.size() && isDigit(text_[end]))
                    ++end;
            }
        }
        kind = TokenKind::Number;
    } else {
        // Two-character operators are tried first, so "<>" is one Symbol while "< >" gives two;
        // any other byte is a Symbol of its own.
        static constexpr std::string_view twoCharSymbols[] = {"||", "<=", ">=", "<>", "!=", "==", "<<", ">>"};
        end = pos_ + 1;
        for (std::string_view s : twoCharSymbols) {
            if (text_.substr(pos_, 2) == s) {
                end = pos_ + 2;
                break;
            }
        }
        kind = TokenKind::Symbol;
    }
    pos_ = end;
    // The token's text is a view into text_ and stays valid only as long as the text given to the
    // lexer does.
    return Token{kind, start, end, text_.substr(start, end - start)};
}

std::optional<Token> Lexer::nextSignificant()
{
    for (;;) {
        std::optional<Token> token = next();
        if (!token || (token->kind != TokenKind::Space && token->kind != TokenKind::Comment))
            return token;
    }
}

std::vector<Token> significantTokens(std::string_view text)
{
    std::vector<Token> tokens;
    Lexer lexer(text);
    // A ServerError from an unterminated literal or comment propagates, and no tokens are
    // returned.
    while (std::optional<Token> token = lexer.nextSignificant())
        tokens.push_back(*token);
    return tokens;
}

std::string nameOf(const Token& token)
{
    // A Word comes back as written, with its case kept.
    if (token.kind != TokenKind::QuotedName)
        return std::string(token.text);
    // The first and last characters are the quotes that next matched.
    std::string_view inner = token.text.substr(1, token.text.size() - 2);
    const char quote = token.text.front();
    // A bracketed name needs no undoubling, since a ] can never appear inside it.
    if (quote == '[')
        return std::string(inner);
    std::string name;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        name += inner[i];
        // Skips the second quote of a doubled pair: an inner text of a""b gives a"b.
        if (inner[i] == quote)
            ++i; // the second quote of a doubled pair
    }
    return name;
}

std::string stringValue(const Token& token)
{
    std::string value;
    // For 'it''s' the inner text it''s becomes it's.
    std::string_view inner = token.text.substr(1, token.text.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        value += inner[i];
        if (inner[i] == '\'')
            ++i;
    }
    return value;
}

namespace {

std::string quoted(std::string_view text, char quote)
{
    // Doubles each quote character, so quoteName applied to a"b gives "a""b", which nameOf turns
    // back into a"b.
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

} // namespace

std::string quoteName(std::string_view name)
{
    return quoted(name, '"');
}

std::string quoteText(std::string_view text)
{
    return quoted(text, '\'');
}

std::string upperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

} // namespace broadbase::sql

namespace broadbase {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Strings of different lengths are never equal; otherwise the strings are compared position by
    // position after upperAscii.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace broadbase
