#include "cubedefwriter/CommandLine.h"

#include "ProgramRun.h"

#include "host/Error.h"

#include <gtest/gtest.h>

using namespace tqd;

TEST(CommandLine, JoinQuotesArgumentsWithBlanksOrTabs)
{
    EXPECT_EQ(JoinArguments({QStringLiteral("-file"), QStringLiteral("/tmp/my doc.tqd"), QStringLiteral("a\tb"),
                             QStringLiteral("x")}),
              QStringLiteral("-file \"/tmp/my doc.tqd\" \"a\tb\" x"));
    EXPECT_EQ(JoinArguments({}), QString());
}

TEST(CommandLine, SplitFollowsTheQuoteAndBlankRules)
{
    const struct {
        QString line;
        QStringList tokens;
    } cases[] = {
        {QStringLiteral("-machine OLAPSRV -file \"C:/my docs/x.tqd\""),
         {QStringLiteral("-machine"), QStringLiteral("OLAPSRV"), QStringLiteral("-file"), QStringLiteral("C:/my docs/x.tqd")}},
        {QStringLiteral("  a\t\tb  "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\"b c\"d"), {QStringLiteral("ab cd")}},
        {QStringLiteral("a \"\" b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\"\""), {}},
        {QStringLiteral("\"open quote"), {QStringLiteral("open quote")}},
        {QStringLiteral("1 2 3 4 5 6 7 8"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
          QStringLiteral("6")}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.tokens) << qPrintable(c.line);
}

TEST(CommandLine, OptionsAndTheirValues)
{
    using Options = QList<QPair<CommandOption, QString>>;
    const auto options = [](const QString& line) {
        Options found;
        for (const OptionValue& o : CommandOptions(SplitCommandLine(line)))
            found.append({o.option, o.value});
        return found;
    };
    EXPECT_EQ(options(QStringLiteral("-machine OLAPSRV -databasename Sales -file \"/tmp/a b.tqd\"")),
              (Options{{CommandOption::Machine, QStringLiteral("OLAPSRV")},
                       {CommandOption::DatabaseName, QStringLiteral("Sales")},
                       {CommandOption::File, QStringLiteral("/tmp/a b.tqd")}}));
    // Any case, "/" for "-", unknown options skipped with their values, values keep their case.
    EXPECT_EQ(options(QStringLiteral("/MACHINE Srv -user bob -DataBaseName Db")),
              (Options{{CommandOption::Machine, QStringLiteral("Srv")}, {CommandOption::DatabaseName, QStringLiteral("Db")}}));
    // A value that looks like an option is an option as well.
    EXPECT_EQ(options(QStringLiteral("-file -machine x")),
              (Options{{CommandOption::File, QStringLiteral("-machine")}, {CommandOption::Machine, QStringLiteral("x")}}));
    // The last token's value is empty; a single token is no command line at all.
    EXPECT_EQ(options(QStringLiteral("x -file")), (Options{{CommandOption::File, QString()}}));
    EXPECT_EQ(options(QStringLiteral("-machine")), Options{});
    // From the seventh token on, nothing counts.
    EXPECT_EQ(options(QStringLiteral("a b c d e f -machine x")), Options{});
}

TEST(CommandLine, UnattendedRunNeedsARecognisedOption)
{
    EXPECT_TRUE(ArmsUnattendedRun(QStringLiteral("-machine x")));
    EXPECT_TRUE(ArmsUnattendedRun(QStringLiteral("-file -machine")));
    EXPECT_FALSE(ArmsUnattendedRun(QStringLiteral("-machine")));
    EXPECT_FALSE(ArmsUnattendedRun(QStringLiteral("-user bob")));
    EXPECT_FALSE(ArmsUnattendedRun(QString()));
}

TEST(CommandLine, ValuesOfEveryKindReachTheirOptionsWholeOrAreRefusedByName)
{
    for (const host::testsupport::ArgumentCase& c : host::testsupport::argumentCases()) {
        SCOPED_TRACE(c.kind);
        QString line;
        try {
            line = JoinArguments({"-machine", c.value, "-databasename", c.value, "-file", c.value});
        } catch (const host::Error& refused) {
            EXPECT_FALSE(c.carried);
            EXPECT_TRUE(refused.description().contains(c.value.isEmpty() ? QStringLiteral("'-machine'") : c.value));
            continue;
        }
        ASSERT_TRUE(c.carried) << qPrintable(line);
        const QList<OptionValue> options = CommandOptions(SplitCommandLine(line));
        ASSERT_EQ(options.size(), 3);
        EXPECT_EQ(options[0].option, CommandOption::Machine);
        EXPECT_EQ(options[1].option, CommandOption::DatabaseName);
        EXPECT_EQ(options[2].option, CommandOption::File);
        for (const OptionValue& option : options)
            EXPECT_EQ(option.value, c.value);
    }
}
