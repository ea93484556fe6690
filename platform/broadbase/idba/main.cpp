// idba: the Broadbase command-line tool of the stand-in server. Runs a script file with or without
// a logon and prints what it does; see platform/broadbase/README.md.
#include "DataSourceFiles.h"
#include "Idba.h"

#include "broadbase/AnsiText.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr const char* Usage = R"(Usage:
  idba [server=NAME user=USER passwd=PASSWORD] [echo=on|off] [file=SCRIPT]
      runs the script (standard input when no file= is given); with user= it logs on to the
      Broadbase server NAME (this computer's server, whose folder BROADBASE names) first
)";

// The password must not stay readable in the process list: once copied, its argument is wiped.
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

    std::ostringstream script;
    if (options.file.empty()) {
        script << std::cin.rdbuf();
    } else {
        std::ifstream in(options.file, std::ios::binary);
        if (!in) {
            std::cout << "Broadbase Interactive SQL (idba)\n"
                      << "ODBC error [HY000] Could not read the script file " << options.file << "\n";
            return 1;
        }
        script << in.rdbuf();
    }

    const char* installation = std::getenv("BROADBASE");
    idba::Installation where{installation ? std::filesystem::path(installation) : std::filesystem::path(),
                             admin::computerName()};
    // Scripts and printed output are in the tool's code page, Windows-1252.
    std::ostringstream printed;
    int status = 1;
    try {
        idba::Tool tool(printed, where);
        status = tool.run(options, fromAnsi(script.str()));
    } catch (const std::exception& error) {
        printed << "ODBC error [HY000] " << error.what() << "\n";
    }
    std::cout << toAnsi(printed.str());
    std::cout.flush();
    return status;
}
