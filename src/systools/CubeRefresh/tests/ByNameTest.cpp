/*
 * Tests callByName against ByNameTarget. Member names match regardless of letter case, and results
 * and converted arguments come back as a QVariant. A mismatch of name, argument count, access or
 * argument type calls nothing and gives an invalid value.
 */
#include "ByName.h"
#include "ByNameTarget.h"

#include <gtest/gtest.h>

using namespace cuberefresh;
using cuberefresh::test::ByNameTarget;

TEST(ByName, CallsAPublicMemberWhateverTheCaseOfItsName)
{
    ByNameTarget target;
    // Both members return void, so each result is an invalid QVariant even though both were
    // called, as the recorded calls show.
    EXPECT_FALSE(callByName(&target, QStringLiteral("PUT_PROGRES_MESSAGE"), {QStringLiteral("a line")}).isValid());
    EXPECT_FALSE(callByName(&target, QStringLiteral("Ping")).isValid());
    EXPECT_EQ(target.calls, (QStringList{"line:a line", "ping"}));
}

TEST(ByName, GivesBackTheMembersResultConvertingTheArguments)
{
    ByNameTarget target;
    EXPECT_EQ(callByName(&target, QStringLiteral("twice"), {21}), QVariant(42));
    // The string "5" is converted to the int parameter, so the result is 10.
    EXPECT_EQ(callByName(&target, QStringLiteral("twice"), {QStringLiteral("5")}), QVariant(10));
    EXPECT_EQ(
        callByName(&target, QStringLiteral("joined"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
        QVariant(QStringLiteral("abc")));
}

TEST(ByName, AnAbsentMemberOrObjectGivesAnEmptyValueAndCallsNothing)
{
    ByNameTarget target;
    const struct {
        const char* member;
        QVariantList arguments;
    } cases[] = {
        {"put_progress_message", {QStringLiteral("x")}},            // spelt differently
        {"put_progres_message", {}},                                // too few arguments
        {"put_progres_message", {1, 2}},                            // too many
        {"hidden", {}},                                             // not public
        {"changed", {}},                                            // a signal is no member to call
        {"twice", {QVariant::fromValue(QStringList{"no number"})}}, // an argument that does not fit
        {"joined", {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(callByName(&target, QString::fromLatin1(c.member), c.arguments).isValid()) << c.member;
    // Every case was refused before a call, so not even hidden or put_progres_message left a
    // record.
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_FALSE(callByName(nullptr, QStringLiteral("ping")).isValid());
}
