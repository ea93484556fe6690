/*
 * Tests how arguments are joined into one command line and split back. It covers quoting, the
 * option-with-value forms, splitting at blanks, tabs and "=" outside quotes, the cap on the number
 * of arguments, and how options fill Globals.
 */
#include "importlogscan/CommandLineArgs.h"

#include "ProgramRun.h"

#include "host/Error.h"

#include <gtest/gtest.h>

using namespace importlogscan;

TEST(CommandLineArgsTest, JoinQuotesOnlyArgumentsWithBlanksTabsOrEquals)
{
    // The blank makes the whole path one quoted argument.
    EXPECT_EQ(joinArguments({"/SearchFile", "/tmp/Import Logs/schema.log"}),
              "/SearchFile \"/tmp/Import Logs/schema.log\"");
    EXPECT_EQ(joinArguments({"-ErrorsFile", "a\tb.txt", "plain"}), "-ErrorsFile \"a\tb.txt\" plain");
    // Without quotes the splitter would break the path at its "=".
    EXPECT_EQ(joinArguments({"/SearchFile", "logs/x=y.log"}), "/SearchFile \"logs/x=y.log\"");
    // An option written with its value keeps its "=" as the separator; the value is one argument.
    EXPECT_EQ(joinArguments({"-SearchFile=a b=c.log", "/ErrorsFile=e.txt"}), "-SearchFile \"a b=c.log\" /ErrorsFile e.txt");
    // A lowercase option name, an empty value or an unknown option is not taken as option and
    // value, so the whole argument is quoted and stays one argument.
    EXPECT_EQ(joinArguments({"-searchfile=a", "-SearchFile=", "/Other=x"}), "\"-searchfile=a\" \"-SearchFile=\" \"/Other=x\"");
    EXPECT_EQ(joinArguments({}), "");
}

// For each kind of value from argumentCases, both spellings of both options either parse back to
// exactly that value or make joinArguments throw a host::Error that names it.
TEST(CommandLineArgsTest, ValuesOfEveryKindReachTheOptionsWholeOrAreRefusedByName)
{
    for (const host::testsupport::ArgumentCase& c : host::testsupport::argumentCases()) {
        SCOPED_TRACE(c.kind);
        for (const QStringList& arguments : {QStringList{"/SearchFile", c.value, "-ErrorsFile", c.value},
                                             QStringList{"-SearchFile=" + c.value, "/ErrorsFile=" + c.value}}) {
            SCOPED_TRACE(arguments.first().toStdString());
            QString line;
            try {
                line = joinArguments(arguments);
            } catch (const host::Error& refused) {
                EXPECT_FALSE(c.carried);
                // An empty value cannot be searched for in the description, so the option's name
                // is looked for instead.
                EXPECT_TRUE(refused.description().contains(c.value.isEmpty() ? QStringLiteral("'/SearchFile'") : c.value))
                    << refused.description().toStdString();
                continue;
            }
            Globals globals;
            // A maximum of 4 fits exactly the two options and their two values.
            GetCommandLineArgs(line, globals, 4);
            if (c.carried) {
                EXPECT_EQ(globals.logFile, c.value);
                EXPECT_EQ(globals.errorTextsFile, c.value);
            } else {
                // "-SearchFile=" with nothing after it names no file, as the command line has it.
                EXPECT_TRUE(c.value.isEmpty());
                EXPECT_EQ(globals.logFile, QString());
            }
        }
    }
}

// The maximum drops every argument after it, as the case with six letters and a cap of 4 shows.
TEST(CommandLineArgsTest, SplitsAtBlanksTabsAndEqualsOutsideQuotes)
{
    struct Case {
        QString commandLine;
        int maximum;
        QStringList arguments;
    } cases[] = {
        {R"(/SearchFile "C:\Import Logs\schema.log")", 14, {"/SearchFile", R"(C:\Import Logs\schema.log)"}},
        {R"(-SearchFile=C:\a.log)", 14, {"-SearchFile", R"(C:\a.log)"}},
        {"  a \t b  ", 14, {"a", "b"}},
        {R"(a"b c"d)", 14, {"ab cd"}},      // a quote switches quoting but does not end the argument
        {R"("x=y" "")", 14, {"x=y"}},       // quoted "=" is kept; empty quotes make no argument
        {"a b c d e f", 4, {"a", "b", "c", "d"}},
        {"", 14, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommandLine(c.commandLine, c.maximum), c.arguments) << c.commandLine.toStdString();
}

// Each case checks both options after parsing, under a given cap on the number of arguments.
TEST(CommandLineArgsTest, OptionsTakeTheNextArgumentAsValue)
{
    struct Case {
        QString commandLine;
        int maximum;
        QString logFile;
        QString errorTextsFile;
    } cases[] = {
        {R"(/SearchFile "C:\Import Logs\schema.log")", 4, R"(C:\Import Logs\schema.log)", ""},
        {R"(-SearchFile=C:\a.log)", 4, R"(C:\a.log)", ""},
        {R"(/searchfile C:\a.log)", 4, "", ""},  // option names count letter case
        {"/SearchFile a.log /ErrorsFile b.txt extra", 4, "a.log", "b.txt"},
        {"x y z /SearchFile a.log", 4, "", ""},  // the value would be a fifth argument
        {"/SearchFile a.log /SearchFile b.log", 14, "b.log", ""},
        {"/SearchFile /tmp/a.log", 4, "/tmp/a.log", ""},
        {"/SearchFile -ErrorsFile e.txt", 4, "-ErrorsFile", "e.txt"},  // a value is looked at as an option too
        {"/SearchFile", 4, "", ""},
        {"/Other x -SearchFile y", 4, "y", ""},
    };
    for (const Case& c : cases) {
        Globals globals;
        GetCommandLineArgs(c.commandLine, globals, c.maximum);
        EXPECT_EQ(globals.logFile, c.logFile) << c.commandLine.toStdString();
        EXPECT_EQ(globals.errorTextsFile, c.errorTextsFile) << c.commandLine.toStdString();
    }
}

// A path with a blank survives the trip through joinArguments and GetCommandLineArgs as one value.
TEST(CommandLineArgsTest, JoinedArgumentsSplitBackIntoThePathWithItsBlank)
{
    Globals globals;
    GetCommandLineArgs(joinArguments({"/SearchFile", "/var/log/Import Logs/schema.log", "-ErrorsFile", "e.txt"}),
                       globals, 4);
    EXPECT_EQ(globals.logFile, "/var/log/Import Logs/schema.log");
    EXPECT_EQ(globals.errorTextsFile, "e.txt");
}
