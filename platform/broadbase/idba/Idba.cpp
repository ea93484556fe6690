/*
 * Turns command-line arguments into Options and runs a script through Tool, printing everything to
 * one stream. Tool::run logs on only when server= or user= is given, then runScript walks the
 * script text: a line that opens with STARTUP, EXIT or QUIT is a tool command, and everything else
 * is read as a statement with nextStatement. A statement whose first word is EXECUTE goes to
 * runBlock, which handles sql.Name(...) calls itself and passes other pieces to runStatement.
 * Every failure prints a line and sets failed_, which run turns into exit status 1; runStatement
 * works only once logon has set session_.
 */
#include "Idba.h"

#include "Lexer.h"
#include "broadbase/ScriptFile.h"
#include "broadbase/Server.h"
#include "broadbase/ServerError.h"
#include "broadbase/Statement.h"

#include <fstream>
#include <iterator>

namespace broadbase::idba {

namespace {

using sql::Lexer;
using sql::Token;

// Each byte goes through unsigned char so that bytes above 127 never reach tolower as negative
// values; the text is taken by value and the lowered copy returned.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips spaces, tabs, CR and LF from both ends; empty or all-blank text gives the empty string,
// e.g. "  exit;\r\n" gives "exit;".
std::string trimmed(const std::string& text)
{
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const std::size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

// Returns the index just past the next line feed at or after pos, or the text's size when none
// follows, so substr(pos, end - pos) keeps the line feed: for "ab\ncd" and pos 0 it is 3.
std::size_t lineEnd(const std::string& text, std::size_t pos)
{
    const std::size_t end = text.find('\n', pos);
    return end == std::string::npos ? text.size() : end + 1;
}

// The tool's own commands, each alone on its line.
enum class Command { None, Startup, Exit };

// Looks only at the first significant token of a line; QUIT is taken as EXIT.
Command commandAt(const Token& token)
{
    if (token.isWord("STARTUP"))
        return Command::Startup;
    if (token.isWord("EXIT") || token.isWord("QUIT"))
        return Command::Exit;
    return Command::None;
}

// Blobs print their length, not their bytes: a 12-byte blob prints as "<12 bytes>".
std::string valueText(const Statement& statement, int column)
{
    switch (statement.type(column)) {
    case ValueType::Null: return "NULL";
    case ValueType::Blob: return "<" + std::to_string(statement.text(column).size()) + " bytes>";
    default: return std::string(statement.text(column));
    }
}

// A call of the script language's sql object: sql.Name(argument).
bool scriptCall(const std::string& statement, std::string& name, std::vector<Token>& arguments)
{
    // A text the lexer cannot read is no script call; returning false sends it on to be run as
    // SQL.
    Lexer lexer(statement);
    std::vector<Token> tokens;
    try {
        while (std::optional<Token> token = lexer.nextSignificant())
            tokens.push_back(*token);
    } catch (const ServerError&) {
        return false;
    }
    // The shortest call, sql.Name(), has five tokens: SQL, the dot, the name and both parentheses.
    if (tokens.size() < 5 || !tokens[0].isWord("SQL") || !tokens[1].isSymbol(".") || !tokens[2].isName()
        || !tokens[3].isSymbol("("))
        return false;
    // The closing parenthesis is the last token or the one before a final semicolon: for
    // sql.Output('x'); the tokens are sql . Output ( 'x' ) ; and close is 5.
    std::size_t close = tokens.size() - 1;
    if (tokens[close].isSymbol(";"))
        --close;
    if (!tokens[close].isSymbol(")"))
        return false;
    name = sql::upperCase(sql::nameOf(tokens[2]));
    // The arguments are the tokens strictly between the parentheses, commas included; in the
    // example above, only the string token.
    arguments.assign(tokens.begin() + 4, tokens.begin() + static_cast<std::ptrdiff_t>(close));
    return true;
}

} // namespace

// Each argument is split at its first '=', so a value may itself contain '='. Keys are lowered,
// values kept as written, and a key given twice keeps its last value.
Options parseArguments(const std::vector<std::string>& arguments)
{
    Options options;
    for (const std::string& argument : arguments) {
        const std::size_t eq = argument.find('=');
        if (eq == std::string::npos)
            throw UsageError{"unknown argument \"" + argument + "\""};
        const std::string key = lowerCase(argument.substr(0, eq));
        const std::string value = argument.substr(eq + 1);
        if (key == "server")
            options.server = value;
        else if (key == "user")
            options.user = value;
        else if (key == "passwd" || key == "password")
            options.password = value;
        else if (key == "file")
            options.file = value;
        else if (key == "echo") {
            const std::string v = lowerCase(value);
            if (v != "on" && v != "off")
                throw UsageError{"echo= takes on or off"};
            options.echo = v == "on";
        } else {
            // The message names the key alone, never its value.
            throw UsageError{"unknown argument \"" + argument.substr(0, eq) + "=\""};
        }
    }
    return options;
}

// Only one closing line feed is removed, so input "pw\n\n" gives the password "pw\n" and a CR
// before the line feed stays. With a script following, getline takes the first line and leaves the
// rest of the stream for the script.
std::string readPassword(std::istream& in, bool scriptFollows)
{
    std::string password;
    if (scriptFollows) {
        std::getline(in, password);
        return password;
    }
    password.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!password.empty() && password.back() == '\n')
        password.pop_back();
    return password;
}

Tool::Tool(std::ostream& out, Installation installation) : out_(out), installation_(std::move(installation)) {}

Tool::~Tool() = default;

// A failed logon returns 1 before any of the script runs; otherwise the whole script runs and any
// error along the way sets failed_.
int Tool::run(const Options& options, const std::string& script)
{
    echo_ = options.echo;
    out_ << "Broadbase Interactive SQL (idba)\n";
    if (options.logon() && !logon(options)) {
        out_.flush();
        return 1;
    }
    runScript(script);
    out_.flush();
    return failed_ ? 1 : 0;
}

bool Tool::serverIsThisComputer(const std::string& name) const
{
    return sql::equalsNoCase(name, installation_.computerName) || sql::equalsNoCase(name, "localhost")
           || name == "." || name == "127.0.0.1";
}

// An empty server= means this computer; any other computer fails as ServerNotFound before a
// session is tried, and a missing password is sent as empty.
bool Tool::logon(const Options& options)
{
    const std::string server = options.server.empty() ? installation_.computerName : options.server;
    try {
        if (!serverIsThisComputer(server))
            throw ServerError(Failure::ServerNotFound,
                              "Could not access Broadbase Server " + server + ": the server runs on another computer");
        session_ = Session::logon(installation_.serverFolder, server, options.user, options.password.value_or(""), 0);
    } catch (const ServerError& error) {
        failWith(error);
        return false;
    }
    // The password is the one thing of the logon that is never printed.
    out_ << "Connected to Broadbase Server " << server << " as " << options.user << ".\n";
    return true;
}

// Prints each line of the text without its CR or LF, the first after "SQL> " and the rest indented
// five spaces to line up: "select 1\nfrom t" prints "SQL> select 1" then "     from t". Empty text
// prints nothing.
void Tool::echo(const std::string& text)
{
    if (!echo_)
        return;
    std::size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        const std::size_t end = lineEnd(text, pos);
        std::string line = text.substr(pos, end - pos);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        out_ << (first ? "SQL> " : "     ") << line << "\n";
        first = false;
        pos = end;
    }
}

// The state is the SQL state code shown in brackets after the "ODBC error [" marker.
void Tool::toolError(const std::string& state, const std::string& text)
{
    out_ << "ODBC error [" << state << "] " << text << "\n";
    failed_ = true;
}

void Tool::failWith(const ServerError& error)
{
    out_ << error.message() << "\n";
    failed_ = true;
}

std::optional<ScriptPiece> Tool::readStatement(const std::string& text, std::size_t pos)
{
    try {
        return nextStatement(text, pos);
    } catch (const ServerError& error) {
        failWith(error);
        return std::nullopt;
    }
}

void Tool::runScript(const std::string& script)
{
    std::size_t pos = 0;
    while (pos < script.size()) {
        // The tool's commands stand alone on their lines; they are looked for before the SQL rules.
        std::optional<Token> first;
        try {
            // The lexer sees only the rest of the script, so the offsets of its tokens count from
            // pos.
            Lexer lexer(std::string_view(script).substr(pos));
            first = lexer.nextSignificant();
        } catch (const ServerError& error) {
            // A text the lexer cannot read ends the whole script.
            return failWith(error);
        }
        // Only blanks remain, so the script is done.
        if (!first)
            return;
        const std::size_t start = pos + first->begin;
        const Command command = commandAt(*first);
        if (command != Command::None) {
            // A command takes the rest of its line and loses one closing semicolon: "startup
            // server=X;" becomes "startup server=X".
            const std::size_t end = lineEnd(script, start);
            std::string line = trimmed(script.substr(start, end - start));
            if (!line.empty() && line.back() == ';')
                line = trimmed(line.substr(0, line.size() - 1));
            echo(line);
            // EXIT stops the script without changing failed_, so the exit status reflects only
            // what ran before it.
            if (command == Command::Exit)
                return;
            startup(line);
            pos = end;
            continue;
        }
        const std::optional<ScriptPiece> piece = readStatement(script, pos);
        if (!piece)
            return;
        echo(piece->text);
        Lexer head(piece->text);
        // A statement opening with EXECUTE is a block of the script language; anything else is one
        // SQL statement.
        if (std::optional<Token> word = head.nextSignificant(); word && word->isWord("EXECUTE"))
            runBlock(piece->text);
        else
            runStatement(piece->text);
        pos = piece->next;
    }
}

void Tool::startup(const std::string& command)
{
    // startup server=NAME: the stand-in server is always up; this checks that it is there.
    std::string name = installation_.computerName;
    const std::size_t eq = command.find('=');
    // The text between "startup" (seven characters) and '=' must be "server" in any case: "STARTUP
    // Server = host1" names host1. A bare "startup" checks this computer, and anything else is a
    // usage error.
    if (eq != std::string::npos && lowerCase(trimmed(command.substr(7, eq - 7))) == "server")
        name = trimmed(command.substr(eq + 1));
    else if (trimmed(command.substr(7)).size() > 0)
        return toolError("42000", "startup takes server=NAME");
    std::string reason;
    std::error_code ec;
    // The checks run in order and the first that applies gives the reason; ec keeps
    // is_regular_file from throwing, and a storage file that exists but cannot be opened also
    // counts as no server.
    if (!serverIsThisComputer(name))
        reason = "the server runs on another computer";
    else if (installation_.serverFolder.empty())
        reason = "no Broadbase installation is named (BROADBASE)";
    else if (!std::filesystem::is_regular_file(storageFile(installation_.serverFolder), ec)
             || !std::ifstream(storageFile(installation_.serverFolder)))
        reason = "there is no server in \"" + installation_.serverFolder.string() + "\"";
    if (!reason.empty()) {
        out_ << "Could not access Broadbase Server " << name << ": " << reason << "\n";
        failed_ = true;
        return;
    }
    // Only a report: startup makes no session.
    out_ << "Broadbase Server " << name << " is running.\n";
}

void Tool::runStatement(const std::string& text)
{
    // Without a logon each statement fails with 08003, but the script goes on.
    if (!session_)
        return toolError("08003", "Not connected: give server= and user= (and the password on standard input) to run statements");
    try {
        std::unique_ptr<Statement> statement = session_->prepare(text);
        statement->execute();
        // A negative row count means none is known, so only "Statement executed." is printed.
        if (statement->kind() != StatementKind::Query) {
            if (statement->rowCount() >= 0)
                out_ << statement->rowCount() << " row(s) affected.\n";
            else
                out_ << "Statement executed.\n";
            return;
        }
        // A query prints its column names joined by " | ", then each row the same way, then the
        // count of rows fetched.
        const int columns = statement->columnCount();
        std::string header;
        for (int c = 0; c < columns; ++c)
            header += (c ? " | " : "") + statement->column(c).name;
        out_ << header << "\n";
        long long rows = 0;
        while (statement->fetch()) {
            std::string line;
            for (int c = 0; c < columns; ++c)
                line += (c ? " | " : "") + valueText(*statement, c);
            out_ << line << "\n";
            ++rows;
        }
        out_ << rows << " row(s) selected.\n";
    } catch (const ServerError& error) {
        failWith(error);
    }
}

void Tool::runBlock(const std::string& block)
{
    // execute script as <statements> /: the script language's error switch and output call, and
    // SQL statements. By default the block stops at its first error; CONTINUE goes on.
    const std::size_t bodyStart = lineEnd(block, 0);
    // The head is the block's first line, "execute script as ..."; the body is everything after
    // it.
    const std::string head = trimmed(block.substr(0, bodyStart));
    std::string body = block.substr(bodyStart);
    {
        // text after "as" on the head line belongs to the body
        Lexer lexer(head);
        // Skips the three words EXECUTE, SCRIPT and AS, so position() points past "as": for
        // "execute script as sql.Output('a');" the body begins "sql.Output('a');".
        for (int i = 0; i < 3; ++i)
            lexer.nextSignificant();
        body = head.substr(lexer.position()) + "\n" + body;
    }
    bool stopOnError = true;
    std::size_t pos = 0;
    while (const std::optional<ScriptPiece> piece = readStatement(body, pos)) {
        pos = piece->next;
        std::string name;
        std::vector<Token> arguments;
        // Remembering failed_ lets the stop below react only to a failure of this piece, not to
        // one from before the block.
        const bool failedBefore = failed_;
        if (scriptCall(piece->text, name, arguments)) {
            // SetErrorHandlingState takes one name, CONTINUE or STOP in any case; it changes the
            // handling only for the rest of this block.
            if (name == "SETERRORHANDLINGSTATE" && arguments.size() == 1 && arguments[0].isName()) {
                const std::string state = sql::upperCase(sql::nameOf(arguments[0]));
                if (state == "CONTINUE" || state == "STOP")
                    stopOnError = state == "STOP";
                else
                    toolError("42000", "SetErrorHandlingState takes CONTINUE or STOP");
            } else if (name == "OUTPUT" && arguments.size() == 1 && arguments[0].kind == sql::TokenKind::String) {
                out_ << sql::stringValue(arguments[0]) << "\n";
            } else if (name == "OUTPUT" && arguments.size() == 1 && arguments[0].kind == sql::TokenKind::QuotedName) {
                // the script language writes its texts in double quotes
                out_ << sql::nameOf(arguments[0]) << "\n";
            } else {
                // Any other call, or a known call with other arguments, is a tool error.
                toolError("42000", "Script call not supported: sql." + name);
            }
        } else {
            runStatement(piece->text);
        }
        // The block stops only when this piece failed and STOP is in effect; with CONTINUE the
        // failure is still counted in the exit status.
        if (failed_ && !failedBefore && stopOnError)
            return;
    }
}

} // namespace broadbase::idba
