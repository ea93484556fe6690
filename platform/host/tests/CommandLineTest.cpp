#include "host/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, JoinedArgumentsSplitBackTheSame)
{
    const QStringList arguments = {"-machine", "my server", "-file", "/tmp/a\tb.tqd", "x"};
    const QString line = host::joinArguments(arguments);
    EXPECT_EQ(line, "-machine \"my server\" -file \"/tmp/a\tb.tqd\" x");
    EXPECT_EQ(host::splitCommandLine(line, 10), arguments);
}

TEST(CommandLineTest, SplittingRules)
{
    struct Case {
        QString line;
        int maximum;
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
