#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broadbase {

// Splits a file of statements into single statements. A semicolon outside literals, names and
// comments ends a statement, and so does a line that holds only "/". A block whose body holds
// semicolons of its own ("create or replace script ... as", "execute script as") runs to the next
// line that holds only "/".
std::vector<std::string> splitStatements(std::string_view text);

struct ScriptPiece {
    std::string text;  // the statement, without the ";" or "/" that ended it
    std::size_t begin; // where it begins in the text
    std::size_t next;  // where the search for the following statement goes on
};

// The first statement at or after pos, by the rules of splitStatements; nothing when only blanks,
// comments and empty statements are left.
std::optional<ScriptPiece> nextStatement(std::string_view text, std::size_t pos);

// Whether a statement is a block that runs to a "/" line.
bool isBlockHead(std::string_view statement);

} // namespace broadbase
