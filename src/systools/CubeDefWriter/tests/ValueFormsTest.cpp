/*
 * Checks the text forms the writer uses for values: escaping in attributes, integers with a sign
 * position and a trailing blank, booleans, the names of enumeration codes, the general number
 * conversion and variants. Each test runs a table of inputs and expected texts through one
 * function, so a new case is one more row.
 */
#include "cubedefwriter/ValueForms.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tqd;

TEST(ValueForms, EscapeAttributeReplacesOnlyTheFiveMarkupCharacters)
{
    // Each row pairs an input with its exact escaped form. The already escaped "&#38;" row shows
    // that escaping is not idempotent: its ampersand is escaped again to give "&#38;#38;". Tabs,
    // line breaks and non-ASCII letters pass through unchanged.
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("Sales & Stock"), QStringLiteral("Sales &#38; Stock")},
        {QStringLiteral("O'Neil's"), QStringLiteral("O&#39;Neil&#39;s")},
        {QStringLiteral("\"a\"<b>"), QStringLiteral("&#34;a&#34;&#60;b&#62;")},
        {QStringLiteral("&#38;"), QStringLiteral("&#38;#38;")},
        {QStringLiteral("tab\there\r\nnext"), QStringLiteral("tab\there\r\nnext")},
        {QStringLiteral("Café Δ"), QStringLiteral("Café Δ")},
        {QString(), QString()},
    };
    // The input is printed with a failure, so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(EscapeAttribute(c.text), c.escaped) << qPrintable(c.text);
}

TEST(ValueForms, NumbersHaveASignPositionAndATrailingBlank)
{
    // A value that is not negative gets a blank where a minus would stand, so 50 gives " 50 " and
    // -3 gives "-3 "; every form ends in one blank.
    EXPECT_EQ(NumberText(50), QStringLiteral(" 50 "));
    EXPECT_EQ(NumberText(0), QStringLiteral(" 0 "));
    EXPECT_EQ(NumberText(-3), QStringLiteral("-3 "));
    EXPECT_EQ(NumberText(-32768), QStringLiteral("-32768 "));
    // The LL suffix makes the lowest 32-bit value a long long literal; its text keeps all ten
    // digits after the minus.
    EXPECT_EQ(NumberText(-2147483648LL), QStringLiteral("-2147483648 "));
}

TEST(ValueForms, BooleanTextIsTrueForAnyNonZeroValue)
{
    EXPECT_EQ(BooleanText(0), QStringLiteral("false"));
    EXPECT_EQ(BooleanText(1), QStringLiteral("true"));
    // Any non-zero code counts as true, so -1 gives "true" just as 1 does.
    EXPECT_EQ(BooleanText(-1), QStringLiteral("true"));
}

TEST(ValueForms, EnumerationsGiveTheirTextsAndEmptyForUnknownCodes)
{
    // Each row names the function under test by pointer, so all five enumeration functions share
    // one loop. A code without a name must give an empty text, not the number itself.
    const struct {
        QString (*function)(int);
        int code;
        const char* text;
    } cases[] = {
        {DimensionTypeText, 0, "regular"},
        {DimensionTypeText, 1, "time"},
        {DimensionTypeText, 5, "quantitative"},
        {DimensionTypeText, 2, ""},
        {LevelTypeText, 0, "regular"},
        {LevelTypeText, 1, "all"},
        {LevelTypeText, 20, "time_years"},
        {LevelTypeText, 36, "time_half_years"},
        {LevelTypeText, 68, "time_quarters"},
        {LevelTypeText, 132, "time_months"},
        {LevelTypeText, 260, "time_weeks"},
        {LevelTypeText, 516, "time_days"},
        {LevelTypeText, 772, "time_hours"},
        {LevelTypeText, 1028, "time_minutes"},
        {LevelTypeText, 2052, "time_seconds"},
        {LevelTypeText, 2, ""},
        {OrderingText, 0, "name"},
        {OrderingText, 1, "key"},
        {OrderingText, 2, ""},
        {OlapModeText, 0, "olapmodeAggsMolapIndex"},
        {OlapModeText, 1, "olapmodeHybridIndex"},
        {OlapModeText, 15, "olapmodeRolap"},
        {OlapModeText, 3, ""},
        {AggregateFunctionText, 0, "sum"},
        {AggregateFunctionText, 1, "count"},
        {AggregateFunctionText, 2, "min"},
        {AggregateFunctionText, 3, "max"},
        {AggregateFunctionText, 4, ""},
        {AggregateFunctionText, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.function(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(ValueForms, GeneralNumberTextFollowsTheGeneralConversion)
{
    // The decimal separator comes from the system locale, so expected texts with a fraction are
    // written with '.' and then switched to that separator. Whole numbers and exponent forms
    // without a fraction need no change.
    const QString point = QLocale::system().decimalPoint();
    // Fifteen significant digits are kept: 999999999999999 prints in full, 1e15 switches to
    // exponent form, and 1/3 stops after fifteen threes. Below 0.0001 the form also switches, so
    // 0.00001 gives "1E-05" with a two-digit exponent.
    const struct {
        double value;
        QString text;
    } cases[] = {
        {0, QStringLiteral("0")},
        {1250000, QStringLiteral("1250000")},
        {999999999999999, QStringLiteral("999999999999999")},
        {1e15, QStringLiteral("1E+15")},
        {1.5e20, QStringLiteral("1.5E+20").replace(QLatin1Char('.'), point)},
        {-2.5, QStringLiteral("-2.5").replace(QLatin1Char('.'), point)},
        {0.0001, QStringLiteral("0.0001").replace(QLatin1Char('.'), point)},
        {0.00001, QStringLiteral("1E-05")},
        {1.0 / 3.0, QStringLiteral("0.333333333333333").replace(QLatin1Char('.'), point)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.value;
}

TEST(ValueForms, VariantTextGivesTextsBooleansAndNumbers)
{
    EXPECT_EQ(VariantText(QStringLiteral("star")), QStringLiteral("star"));
    // A boolean variant gives "True" with a capital, unlike BooleanText's lower-case texts. A
    // double that holds a whole number prints without a fraction, the same as the integer 2.
    EXPECT_EQ(VariantText(true), QStringLiteral("True"));
    EXPECT_EQ(VariantText(2), QStringLiteral("2"));
    EXPECT_EQ(VariantText(2.0), QStringLiteral("2"));
}
