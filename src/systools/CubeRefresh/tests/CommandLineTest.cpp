/*
 * Tests the command-line helpers: splitting a line into tokens around double quotes, the cap on
 * the token count, and quoting arguments back into a line. It also covers the option table, which
 * ignores letter case, the walk that pairs options with values, and the check that decides on an
 * unattended run.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace cuberefresh;

// Quotes only group text and are dropped. So a"b c"d is the single token ab cd, an empty pair adds
// no token, and a quote left open runs to the end of the line.
TEST(CommandLine, SplitsAtBlanksAndTabsOutsideQuotes)
{
    const struct {
        QString line;
        QStringList tokens;
    } cases[] = {
        {QStringLiteral("-machine srv  -database\tShop"), {"-machine", "srv", "-database", "Shop"}},
        {QStringLiteral("-logfile \"C:/my logs/run.txt\" -allcubes"), {"-logfile", "C:/my logs/run.txt", "-allcubes"}},
        {QStringLiteral("a\"b c\"d"), {"ab cd"}},
        {QStringLiteral("x \"\" y"), {"x", "y"}},
        {QStringLiteral("\"\""), {}},
        {QStringLiteral("\"a\tb\""), {"a\tb"}},
        {QStringLiteral("  lead trail  "), {"lead", "trail"}},
        {QStringLiteral("\"open quote to the end"), {"open quote to the end"}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.tokens) << qPrintable(c.line);
}

TEST(CommandLine, TakesAtMostFifteenTokens)
{
    QStringList words;
    for (int i = 1; i <= 20; ++i)
        words.append(QString::number(i));
    const QStringList tokens = splitCommandLine(words.join(QLatin1Char(' ')));
    // Tokens past maxCommandTokens are dropped rather than joined to the last one, so of the
    // twenty words only the first ones up to that limit come back.
    EXPECT_EQ(tokens, words.mid(0, maxCommandTokens));
}

TEST(CommandLine, JoinsArgumentsSoThatSplittingGivesThemBack)
{
    const QStringList arguments{QStringLiteral("-logfile"), QStringLiteral("/var/log/my cubes.txt"),
                                QStringLiteral("-cube"), QStringLiteral("Sales\tEurope"), QStringLiteral("/allcubes")};
    const QString line = joinArguments(arguments);
    // Only arguments holding a blank or a tab are put in quotes; the others stay bare, so
    // splitting the joined line returns the same list.
    EXPECT_EQ(line, QStringLiteral("-logfile \"/var/log/my cubes.txt\" -cube \"Sales\tEurope\" /allcubes"));
    EXPECT_EQ(splitCommandLine(line), arguments);
}

// The name is looked up without its prefix, so "-machine" itself is unknown. Unknown names still
// set batch mode, and of these names only AllDims leaves it unset.
TEST(CommandLine, KnowsTheOptionsWhateverTheirCase)
{
    const struct {
        const char* name;
        Option option;
        bool takesValue;
        bool setsBatchMode;
    } cases[] = {
        {"machine", Option::Machine, true, true},   {"DATABASE", Option::Database, true, true},
        {"LogFile", Option::Logfile, true, true},   {"allcubes", Option::AllCubes, false, true},
        {"AllDims", Option::AllDims, false, false}, {"nodim", Option::NoDim, false, true},
        {"dim", Option::Dim, true, true},           {"Cube", Option::Cube, true, true},
        {"icube", Option::ICube, true, true},       {"IDIM", Option::IDim, true, true},
        {"-machine", Option::Unknown, false, true}, {"", Option::Unknown, false, true},
        {"cubes", Option::Unknown, false, true},
    };
    for (const auto& c : cases) {
        const OptionRule rule = optionRule(QString::fromLatin1(c.name));
        EXPECT_EQ(rule.option, c.option) << c.name;
        EXPECT_EQ(rule.takesValue, c.takesValue) << c.name;
        EXPECT_EQ(rule.setsBatchMode, c.setsBatchMode) << c.name;
    }
}

TEST(CommandLine, WalksOptionsValuesAndStrayTokens)
{
    QStringList seen;
    // The option callback gets the next token as its value and returns whether it used it. /nodim
    // sees -machine but returns false, so -machine is walked again as an option of its own; being
    // last, it gets an empty value.
    walkCommandLine(
        splitCommandLine(QStringLiteral("stray -cube -dim /nodim -machine")),
        [&](const QString& name, const QString& value) {
            seen.append(QStringLiteral("option %1=%2").arg(name, value));
            return optionRule(name).takesValue;
        },
        [&](const QString& token) { seen.append(QStringLiteral("stray ") + token); });
    // A value is the next token whatever it looks like; the last option has an empty value.
    EXPECT_EQ(seen, (QStringList{"stray stray", "option cube=-dim", "option nodim=-machine", "option machine="}));
}

// At least two tokens and one option that sets batch mode are needed. "-alldims stray" fails
// because alldims does not set it, while "- x" and "--help me" pass because unknown names do.
TEST(CommandLine, AsksForAnUnattendedRunOnlyWithTwoTokensAndABatchOption)
{
    const struct {
        const char* line;
        bool batch;
    } cases[] = {
        {"", false},
        {"-allcubes", false},
        {"-alldims stray", false},
        {"one two", false},
        {"-alldims -allcubes", true},
        {"- x", true},
        {"-MACHINE srv", true},
        {"--help me", true},
        // An option without a value leaves the next token to be read as an option of its own.
        {"-alldims /machine", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asksForBatchMode(QString::fromLatin1(c.line)), c.batch) << c.line;
}
