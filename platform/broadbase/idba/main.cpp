// idba: the Broadbase command-line tool of the stand-in server. Runs a script file with or without
// a logon and prints what it does; see platform/broadbase/README.md.
#include "DataSourceFiles.h"
#include "Idba.h"

#include "broadbase/OwnerFiles.h"
#include "host/Windows1252.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* Usage = R"(Usage:
  idba [server=NAME user=USER] [echo=on|off] [file=SCRIPT]
      runs the script (standard input when no file= is given); with server= or user= it logs on to
      the Broadbase server NAME (this computer's server, whose folder BROADBASE names) first, with
      the password read from standard input: all of it (less one closing line feed) when file=
      names the script, else its first line, with the script after it; at a terminal it is asked for
  passwd=PASSWORD
      gives the password on the command line instead: unsafe, since every user of this computer can
      read a program's arguments while it runs; for a person trying the tool, never for a program
)";

// A password typed at the terminal is not shown.
std::string askPassword()
{
    std::cerr << "Password: " << std::flush;
    termios shown{};
    const bool hide = tcgetattr(STDIN_FILENO, &shown) == 0;
    if (hide) {
        termios hidden = shown;
        hidden.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    }
    std::string password;
    std::getline(std::cin, password);
    if (hide)
        tcsetattr(STDIN_FILENO, TCSANOW, &shown);
    std::cerr << "\n";
    return password;
}

// A password given on the command line must not stay readable in the process list longer than
// needed: once copied, its argument is wiped.
void wipePasswords(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        char* eq = std::strchr(argv[i], '=');
        if (eq == nullptr)
            continue;
        std::string key(argv[i], static_cast<std::size_t>(eq - argv[i]));
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "passwd" || key == "password")
            std::memset(eq + 1, 0, std::strlen(eq + 1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace broadbase;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    wipePasswords(argc, argv);

    idba::Options options;
    try {
        options = idba::parseArguments(arguments);
    } catch (const idba::UsageError& error) {
        std::cerr << "idba: " << error.text << "\n\n" << Usage;
        return 2;
    }
    arguments.clear();
    if (options.logon() && !options.password)
        options.password = isatty(STDIN_FILENO) ? askPassword() : idba::readPassword(std::cin, options.file.empty());

    std::string script;
    if (options.file.empty()) {
        std::ostringstream input;
        input << std::cin.rdbuf();
        script = input.str();
    } else {
        // a script that cannot be read, a folder among them, fails the run rather than run as empty
        try {
            script = files::readWholeFile(options.file);
        } catch (const std::system_error& error) {
            std::cout << "Broadbase Interactive SQL (idba)\n"
                      << "ODBC error [HY000] Could not read the script file " << options.file << ": "
                      << error.code().message() << "\n";
            return 1;
        }
    }

    const char* installation = std::getenv("BROADBASE");
    idba::Installation where{installation ? std::filesystem::path(installation) : std::filesystem::path(),
                             admin::computerName()};
    // Scripts and printed output are in the tool's code page, Windows-1252.
    std::ostringstream printed;
    int status = 1;
    try {
        idba::Tool tool(printed, where);
        status = tool.run(options, host::windows1252::toUtf8(script));
    } catch (const std::exception& error) {
        printed << "ODBC error [HY000] " << error.what() << "\n";
    }
    std::cout << host::windows1252::fromUtf8(printed.str());
    std::cout.flush();
    return status;
}
