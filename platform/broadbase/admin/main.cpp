// bbadmin: administration of a Broadbase server folder.
#include "DataSourceFiles.h"

#include "broadbase/OwnerFiles.h"
#include "broadbase/ScriptFile.h"
#include "broadbase/Server.h"
#include "broadbase/ServerError.h"

#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace broadbase;

// Printed for --help and after every usage error. The 32 blocks per megabyte stated here are what
// parseBlocks applies.
constexpr const char* Usage = R"(Usage:
  bbadmin create-server FOLDER
  bbadmin add-user FOLDER USER (--password-stdin | --password-env VARIABLE) [--password-cost COST]
      COST: interactive (the default), or minimal: the least cost of the password's hash, which
      makes adding the user and each of its logons quick and a stolen hash cheap to try passwords
      against; for tests and benchmarks only
  bbadmin create-schema FOLDER NAME...
  bbadmin create-tablespace FOLDER NAME
  bbadmin add-datafile FOLDER TABLESPACE PATH --size SIZE [--free-blocks N]
      SIZE: megabytes followed by M (20M), or blocks (640); 32 blocks make a megabyte
  bbadmin run FOLDER FILE
      runs the statements of FILE as the server's owner (names without a schema mean SYSTEM);
      ";" or a line holding only "/" ends a statement, and a "create or replace script" ends at "/"
  bbadmin write-dsn FOLDER INI_FOLDER --driver DRIVER_PATH [--dsn NAME] [--server COMPUTER]
      writes the driver into INI_FOLDER/odbcinst.ini and the data source into INI_FOLDER/odbc.ini;
      the data source is called BB_AUTO_DS_ and this computer's name unless --dsn names it
      (at most 32 bytes, the longest name that unixODBC opens)
  bbadmin --help
Passwords are never given on the command line.
)";

// Thrown for any command-line mistake; main prints it followed by Usage and exits with 2.
struct UsageError {
    std::string text;
};

// The options a command takes, each with whether a value follows it.
using OptionTable = std::map<std::string, bool>;

// Maps each command to the options it takes. run looks the command up here first, so a name
// missing from this table is an unknown command. The table is built once, on first use.
const std::map<std::string, OptionTable>& commandOptions()
{
    static const std::map<std::string, OptionTable> table = {
        {"create-server", {}},
        {"add-user", {{"--password-stdin", false}, {"--password-env", true}, {"--password-cost", true}}},
        {"create-schema", {}},
        {"create-tablespace", {}},
        {"add-datafile", {{"--size", true}, {"--free-blocks", true}}},
        {"run", {}},
        {"write-dsn", {{"--driver", true}, {"--dsn", true}, {"--server", true}}},
    };
    return table;
}

// The positional arguments and the options of one command. An option the command does not take
// is refused rather than passed over: a mistyped option would otherwise let the command run
// without what the user asked for.
class Arguments {
public:
    // Parsing starts at argv[first]. Anything longer than one character that begins with '-' is an
    // option, so a lone "-" is positional. A repeated option keeps its last value. The argument
    // after an option that takes a value is used whatever it is: "--dsn --server" makes "--server"
    // the data source name.
    Arguments(int argc, char** argv, std::size_t first, const OptionTable& known)
    {
        for (int i = static_cast<int>(first); i < argc; ++i) {
            std::string a = argv[i];
            if (a.size() > 1 && a[0] == '-') {
                const auto option = known.find(a);
                if (option == known.end())
                    throw UsageError{"unknown option " + a};
                if (!option->second) {
                    // A flag is stored with an empty value, so only has() tells whether it was
                    // given.
                    options_[a] = "";
                    continue;
                }
                if (i + 1 >= argc)
                    throw UsageError{a + " needs a value"};
                options_[a] = argv[++i];
            } else {
                positional_.push_back(a);
            }
        }
    }
    const std::vector<std::string>& positional() const { return positional_; }
    bool has(const std::string& option) const { return options_.count(option) > 0; }
    // Returns fallback when the option is absent; a flag that is present gives "".
    std::string option(const std::string& name, const std::string& fallback = {}) const
    {
        auto it = options_.find(name);
        return it == options_.end() ? fallback : it->second;
    }
    // Both bounds are inclusive.
    void expect(std::size_t min, std::size_t max) const
    {
        if (positional_.size() < min || positional_.size() > max)
            throw UsageError{"wrong number of arguments"};
    }

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
};

// --password-env is checked first, so it wins when both sources are given. A variable that is
// unset or empty is refused.
std::string readPassword(const Arguments& args)
{
    if (args.has("--password-env")) {
        const char* value = std::getenv(args.option("--password-env").c_str());
        if (value == nullptr || *value == '\0')
            throw UsageError{"the variable " + args.option("--password-env") + " holds no password"};
        return value;
    }
    if (args.has("--password-stdin")) {
        std::string line;
        std::getline(std::cin, line);
        // getline already drops the '\n'; this strips a trailing '\r' left by a CRLF line.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return line;
    }
    throw UsageError{"give --password-stdin or --password-env VARIABLE"};
}

PasswordCost passwordCost(const std::string& name)
{
    if (name == "interactive")
        return PasswordCost::Interactive;
    if (name == "minimal")
        return PasswordCost::Minimal;
    throw UsageError{"invalid password cost: " + name + " (interactive or minimal)"};
}

// Accepts digits only, at most 12 of them, so stoll cannot overflow. "640" gives 640; "-5", "20M"
// and "" are refused with the name in what.
long long parseCount(const std::string& text, const char* what)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12)
        throw UsageError{std::string("invalid ") + what + ": " + text};
    return std::stoll(text);
}

// A trailing M or m means megabytes: "20M" gives 20 * 32 = 640 blocks, and "640" gives 640. Twelve
// digits times 32 still fits in a long long.
long long parseBlocks(std::string size)
{
    const bool megabytes = !size.empty() && (size.back() == 'M' || size.back() == 'm');
    if (megabytes)
        size.pop_back();
    const long long n = parseCount(size, "size");
    return megabytes ? n * 32 : n;
}

// Resolves against the current folder and removes "." and ".." parts, so the path written into the
// INI files does not depend on where the reader runs.
std::string absolute(const std::string& path)
{
    return std::filesystem::absolute(path).lexically_normal().string();
}

// A file of statements that cannot be read (a folder among them) fails the run: an empty run
// would look like a good one to whoever checks the exit status.
int runFile(Server& server, const std::string& file)
{
    // An unreadable file returns 1 before any statement is run.
    std::string text;
    try {
        text = files::readWholeFile(file);
    } catch (const std::system_error& error) {
        std::cerr << "bbadmin: cannot read " << file << ": " << error.code().message() << "\n";
        return 1;
    }
    const std::vector<std::string> statements = splitStatements(text);
    // Stops at the first statement that fails and reports its 1-based number. Statements before it
    // have already been executed.
    for (std::size_t i = 0; i < statements.size(); ++i) {
        try {
            server.session().execute(statements[i]);
        } catch (const ServerError& error) {
            std::cerr << file << ": statement " << (i + 1) << ": " << error.sqlState() << " " << error.message()
                      << "\n";
            return 1;
        }
    }
    std::cout << statements.size() << " statements run\n";
    return 0;
}

// Returns the exit status. Usage errors and server errors are thrown to main.
int run(int argc, char** argv)
{
    if (argc < 2)
        throw UsageError{"no command"};
    const std::string command = argv[1];
    // Help is recognised only as the first argument.
    if (command == "--help" || command == "-h") {
        std::cout << Usage;
        return 0;
    }
    // An unknown command is refused before any of its arguments are looked at.
    const auto options = commandOptions().find(command);
    if (options == commandOptions().end())
        throw UsageError{"unknown command " + command};
    // Arguments after the command are parsed against that command's options only.
    const Arguments args(argc, argv, 2, options->second);
    const std::vector<std::string>& p = args.positional();

    if (command == "create-server") {
        args.expect(1, 1);
        Server::create(p[0]);
    } else if (command == "add-user") {
        args.expect(2, 2);
        const PasswordCost cost = passwordCost(args.option("--password-cost", "interactive"));
        Server server(p[0]);
        server.addUser(p[1], readPassword(args), cost);
    } else if (command == "create-schema") {
        // At least one schema name, with no upper limit.
        args.expect(2, std::numeric_limits<std::size_t>::max());
        Server server(p[0]);
        for (std::size_t i = 1; i < p.size(); ++i)
            server.createSchema(p[i]);
    } else if (command == "create-tablespace") {
        args.expect(2, 2);
        Server(p[0]).createTablespace(p[1]);
    } else if (command == "add-datafile") {
        args.expect(3, 3);
        if (!args.has("--size"))
            throw UsageError{"add-datafile needs --size"};
        const long long blocks = parseBlocks(args.option("--size"));
        // Without --free-blocks, every block of the new file counts as free.
        const long long freeBlocks = args.has("--free-blocks") ? parseCount(args.option("--free-blocks"), "free blocks")
                                                               : blocks;
        Server(p[0]).addDataFile(p[1], p[2], blocks, freeBlocks);
    } else if (command == "run") {
        args.expect(2, 2);
        Server server(p[0]);
        return runFile(server, p[1]);
    } else if (command == "write-dsn") {
        args.expect(2, 2);
        if (!args.has("--driver"))
            throw UsageError{"write-dsn needs --driver"};
        Server check(p[0]); // the folder must hold a server
        const std::filesystem::path ini(p[1]);
        // The automatic name depends on the host name, so it is checked for length like a given
        // one before anything is written.
        const std::string dsn = args.option("--dsn", admin::automaticDataSourceName());
        admin::checkDataSourceName(dsn);
        // the driver's entry and the data source are written together or not at all
        admin::writeIniSections(
            {{ini / "odbcinst.ini", admin::DriverName,
              {{"Description", "Broadbase server stand-in"}, {"Driver", absolute(args.option("--driver"))}}},
             {ini / "odbc.ini", dsn,
              {{"Description", "Broadbase server"},
               {"Driver", admin::DriverName},
               {"ServerFolder", absolute(p[0])},
               {"Server", args.option("--server", admin::computerName())}}}});
        // Prints the name used, so a caller that gave no --dsn learns the automatic one.
        std::cout << dsn << "\n";
    } else {
        // Reached only by a command that is in commandOptions but has no branch here.
        throw UsageError{"unknown command " + command};
    }
    return 0;
}

} // namespace

// Maps the outcome to an exit status: 2 for a usage error, with the usage text; 1 for a server
// error, printed with its SQLSTATE, or any other std::exception; otherwise what run returns.
int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "bbadmin: " << error.text << "\n\n" << Usage;
        return 2;
    } catch (const ServerError& error) {
        std::cerr << "bbadmin: " << error.sqlState() << " " << error.message() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "bbadmin: " << error.what() << "\n";
        return 1;
    }
}
