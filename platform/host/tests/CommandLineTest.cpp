/*
 * Tests joining arguments into one command line and splitting it back: quoting around separators,
 * a cap on the number of tokens, extra separator characters, and refusing arguments a line cannot
 * carry.
 */
#include "host/CommandLine.h"
#include "host/Error.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, JoinedArgumentsSplitBackTheSame)
{
    const QStringList arguments = {"-machine", "my server", "-file", "/tmp/a\tb.tqd", "x"};
    const QString line = host::joinArguments(arguments);
    // Only the two arguments holding a space or a tab are quoted; the rest are written bare.
    EXPECT_EQ(line, "-machine \"my server\" -file \"/tmp/a\tb.tqd\" x");
    // A maximum of 10 tokens is above the five here, so none is dropped.
    EXPECT_EQ(host::splitCommandLine(line, 10), arguments);
}

TEST(CommandLineTest, SplittingRules)
{
    struct Case {
        QString line;
        // At most this many tokens are kept and the rest of the line is dropped, as the case with
        // 2 shows.
        int maximum;
        // Characters that also separate tokens, besides spaces and tabs; the -SearchFile case
        // splits at =.
        QString extra;
        QStringList tokens;
    } cases[] = {
        {"  a   b\t c ", 10, "", {"a", "b", "c"}},
        {"a \"b c\" d", 10, "", {"a", "b c", "d"}},
        {"a\"b c\"d e", 10, "", {"ab cd", "e"}},
        {"a b c d", 2, "", {"a", "b"}},
        {"-SearchFile=\"x y.log\" z", 10, "=", {"-SearchFile", "x y.log", "z"}},
        {"a=b", 10, "", {"a=b"}},
        {"\"unclosed b", 10, "", {"unclosed b"}},
        {"", 10, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(host::splitCommandLine(c.line, c.maximum, c.extra), c.tokens);
    }
}

TEST(CommandLineTest, EveryArgumentWithASeparatorIsQuotedAndSplitsBackWhole)
{
    const QStringList arguments = {"a b", "a\tb", "x=y", "/tmp/a.log", "-x", "caf\u00e9 \u03a9", "=", "plain"};
    // Each argument list is checked with no extra separator and with =.
    for (const QString& extra : {QString(), QStringLiteral("=")}) {
        SCOPED_TRACE(extra.toStdString());
        EXPECT_EQ(host::splitCommandLine(host::joinArguments(arguments, extra), 20, extra), arguments);
    }
    // With = as a separator x=y is quoted too; without it x=y stays bare.
    EXPECT_EQ(host::joinArguments({"x=y", "a b"}, u"="), "\"x=y\" \"a b\"");
    EXPECT_EQ(host::joinArguments({"x=y", "a b"}), "x=y \"a b\"");
}

TEST(CommandLineTest, AnArgumentTheLineCannotCarryIsRefusedByName)
{
    const struct {
        QStringList arguments;
        QString description;
    } cases[] = {
        {{"-logfile", "logs/q\"x.log", "-allcubes"},
         "The command line cannot carry the argument 'logs/q\"x.log': it holds a double quote."},
        {{"\""}, "The command line cannot carry the argument '\"': it holds a double quote."},
        {{"-machine", "", "-allcubes"}, "The command line cannot carry an empty argument (the one after '-machine')."},
        {{""}, "The command line cannot carry an empty argument (the first one)."},
    };
    for (const auto& c : cases) {
        try {
            host::joinArguments(c.arguments);
            ADD_FAILURE() << "joined: " << c.arguments.join(' ').toStdString();
        } catch (const host::Error& refused) {
            EXPECT_EQ(refused.description(), c.description);
            EXPECT_EQ(refused.number(), 5u);
        }
    }
}
