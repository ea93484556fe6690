#pragma once

#include <string>

namespace broadbase {

// Text exchanged with the installation tools and the command-line tool's files is in the
// Windows-1252 code page; the server keeps UTF-8. A character the code page lacks becomes "?";
// the five byte values the code page leaves undefined are read as the Latin-1 characters of the
// same value, so no text is ever cut short.
std::string toAnsi(const std::string& utf8);
std::string fromAnsi(const std::string& ansi);

} // namespace broadbase
