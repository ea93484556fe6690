#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace broadbase {

// Splits a file of statements into single statements. A semicolon outside literals, names and
// comments ends a statement, and so does a line that holds only "/". A "create or replace script"
// runs to the next "/" line, since its body holds semicolons of its own.
std::vector<std::string> splitStatements(std::string_view text);

} // namespace broadbase
