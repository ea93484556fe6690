#pragma once

#include "broadbase/ScriptFile.h"
#include "broadbase/ServerError.h"
#include "broadbase/Session.h"

#include <filesystem>
#include <istream>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace broadbase::idba {

// What the command line asks for: key=value arguments, keys without regard to case.
struct Options {
    std::string server;
    std::string user;
    std::optional<std::string> password; // none: a logon reads it from standard input
    bool echo = false;
    std::string file; // empty: the script comes from standard input
    bool logon() const { return !server.empty() || !user.empty(); }
};

struct UsageError {
    std::string text;
};

// Reads server=, user=, passwd=, echo=on|off and file=. Throws UsageError.
Options parseArguments(const std::vector<std::string>& arguments);

// The password of a logon that the command line leaves out (an argument list is readable by every
// local user), read from standard input. When the script comes from a file, the password is all of
// the input up to its end, less one closing line feed, so that every password passes, line breaks
// included; when the script follows on standard input, the password is its first line.
std::string readPassword(std::istream& in, bool scriptFollows);

// Where the tool finds its server: the Broadbase installation folder (BROADBASE), which is the
// server's folder, and the name of this computer, the only one it serves.
struct Installation {
    std::filesystem::path serverFolder;
    std::string computerName;
};

// Runs the scripts of the Broadbase command-line tool and prints what they do, in the tool's text
// (UTF-8 here; the program turns it into the Windows-1252 code page). Error lines begin a line with
// one of the markers that clients scan for: the server's messages with
// "[Broadbase][ODBC Broadbase Driver][Broadbase Server]", the tool's own with "ODBC error [", and a
// server that cannot be reached with "Could not access Broadbase Server ".
class Tool {
public:
    Tool(std::ostream& out, Installation installation);
    ~Tool();

    // Logs on (when the options ask for it) and runs the script. Returns the exit status: 0 when
    // everything ran, 1 when anything failed.
    int run(const Options& options, const std::string& script);

private:
    bool logon(const Options& options);
    void runScript(const std::string& script);
    // The next statement of the text from pos; nothing at the end of the text, or when the rest
    // cannot be read, which fails the run (failWith).
    std::optional<ScriptPiece> readStatement(const std::string& text, std::size_t pos);
    // Prints the server's message on a line of its own and fails the run.
    void failWith(const ServerError& error);
    void runStatement(const std::string& statement);
    void runBlock(const std::string& block);
    void startup(const std::string& command);
    bool serverIsThisComputer(const std::string& name) const;
    void echo(const std::string& text);
    void toolError(const std::string& state, const std::string& text);

    std::ostream& out_;
    Installation installation_;
    std::unique_ptr<Session> session_;
    bool echo_ = false;
    bool failed_ = false;
};

} // namespace broadbase::idba
