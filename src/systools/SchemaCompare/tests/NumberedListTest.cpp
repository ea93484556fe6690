// The program's numbered lists and script keys.
#include "Core.h"
#include "NumberedList.h"

#include "host/Error.h"

#include <gtest/gtest.h>

namespace {

// Keys start at 1 and follow the order of adding, and equal items each get their own key. Key 0
// and key count()+1 lie outside the list and throw.
TEST(NumberedList, KeysCountFromOneInTheOrderOfAdding)
{
    NumberedList list;
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.add(QStringLiteral("WHSSAL12")), 1);
    EXPECT_EQ(list.add(QStringLiteral("WHSCOM12")), 2);
    EXPECT_EQ(list.add(QStringLiteral("WHSSAL12")), 3); // items need not differ
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2), QStringLiteral("WHSCOM12"));
    EXPECT_EQ(list.items(), (QStringList{"WHSSAL12", "WHSCOM12", "WHSSAL12"}));
    EXPECT_THROW(list.item(0), host::Error);
    EXPECT_THROW(list.item(4), host::Error);
}

// 32767 is the largest std::int16_t. The refused add throws error 6, "Overflow", and leaves the
// list unchanged. NextKey likewise throws at 32767 without moving the counter.
TEST(NumberedList, HoldsAtMost32767ItemsAndRefusesTheNextWithAnOverflow)
{
    NumberedList list;
    for (int i = 0; i < 32767; ++i)
        list.add(QStringLiteral("x"));
    EXPECT_EQ(list.count(), 32767);
    try {
        list.add(QStringLiteral("one too many"));
        FAIL() << "no overflow";
    } catch (const host::Error& error) {
        EXPECT_EQ(error.number(), 6u);
        EXPECT_EQ(error.description(), QStringLiteral("Overflow"));
    }
    EXPECT_EQ(list.count(), 32767);
    EXPECT_EQ(list.item(32767), QStringLiteral("x"));

    std::int16_t counter = 32766;
    EXPECT_EQ(NextKey(counter), 32767);
    EXPECT_THROW(NextKey(counter), host::Error);
    EXPECT_EQ(counter, 32767);
}

// Trace of {"S", "", "X"}: the text starts as "S". The empty part adds ";" because the text is not
// empty, giving "S;". Then ";X" is added, giving "S;;X". An empty first part adds nothing, so {"",
// "LOAD"} gives "LOAD".
TEST(ScriptKey, JoinsWithSemicolonsBetweenNonEmptyTextsAndSplitsAtEverySemicolon)
{
    const struct {
        QStringList parts;
        QString key;
    } cases[] = {
        {{"WHSCOM12", "CONTROL_NOPOLL"}, "WHSCOM12;CONTROL_NOPOLL"},
        {{"", "LOAD"}, "LOAD"},       // no ";" while the text built so far is empty
        {{"S", "", "X"}, "S;;X"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinKey(c.parts), c.key) << c.key.toStdString();
    EXPECT_EQ(SplitKey(QStringLiteral("WHSCOM12;CONTROL_NOPOLL")), (QStringList{"WHSCOM12", "CONTROL_NOPOLL"}));
    EXPECT_EQ(SplitKey(QStringLiteral("S;A;B")), (QStringList{"S", "A", "B"}));
}

} // namespace
