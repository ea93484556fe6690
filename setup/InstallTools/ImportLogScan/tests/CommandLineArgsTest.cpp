#include "importlogscan/CommandLineArgs.h"

#include <gtest/gtest.h>

using namespace importlogscan;

TEST(CommandLineArgsTest, JoinQuotesOnlyArgumentsWithBlanksOrTabs)
{
    EXPECT_EQ(joinArguments({"/SearchFile", "/tmp/Import Logs/schema.log"}),
              "/SearchFile \"/tmp/Import Logs/schema.log\"");
    EXPECT_EQ(joinArguments({"-ErrorsFile", "a\tb.txt", "plain"}), "-ErrorsFile \"a\tb.txt\" plain");
    EXPECT_EQ(joinArguments({}), "");
}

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

TEST(CommandLineArgsTest, JoinedArgumentsSplitBackIntoThePathWithItsBlank)
{
    Globals globals;
    GetCommandLineArgs(joinArguments({"/SearchFile", "/var/log/Import Logs/schema.log", "-ErrorsFile", "e.txt"}),
                       globals, 4);
    EXPECT_EQ(globals.logFile, "/var/log/Import Logs/schema.log");
    EXPECT_EQ(globals.errorTextsFile, "e.txt");
}
