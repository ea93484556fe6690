/*
 * Tests the page mark-up helpers and the 16-bit counter guard. markup::html escapes special
 * characters except the exact "&nbsp" filler, markup::row escapes each value inside a yellow table
 * row, and count16 throws CounterOverflow past 32767.
 */
#include "cubereports/Counters.h"
#include "cubereports/PageMarkup.h"

#include <gtest/gtest.h>

using namespace cubereports;

TEST(PageMarkup, ValuesAreEscapedExceptTheFiller)
{
    const struct {
        const char* value;
        const char* html;
    } cases[] = {
        {"Sales", "Sales"},
        {"R&D <EU> \"big\" O'Hara", "R&amp;D &lt;EU&gt; &quot;big&quot; O&#39;Hara"},
        {"&nbsp", "&nbsp"},            // the empty-cell filler stays mark-up
        {"&nbsp;", "&amp;nbsp;"},      // anything else with an ampersand is a value
        {" &nbsp", " &amp;nbsp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup::html(QString::fromUtf8(c.value)), QString::fromUtf8(c.html)) << c.value;
}

TEST(PageMarkup, RowsEscapeEachValue)
{
    // The exact bytes matter: the first cell is written with "vAlign" and the later cells with
    // "valign".
    EXPECT_EQ(markup::row({QStringLiteral("a<b"), QStringLiteral("&nbsp"), QStringLiteral("c")}),
              QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top'>a&lt;b</TD><TD valign='top'>&nbsp</TD>"
                             "<TD valign='top'>c</TD></TR>"));
    EXPECT_EQ(markup::row({QStringLiteral("x")}), QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top'>x</TD></TR>"));
}

TEST(Counters, SixteenBitCountersRefuseWhatTheyCannotHold)
{
    EXPECT_EQ(count16(0, QStringLiteral("cubes")), 0);
    EXPECT_EQ(count16(32767, QStringLiteral("cubes")), 32767);
    // 32768 is one past the largest signed 16-bit value. The error must carry number 6 and a
    // description naming the count and what was counted.
    try {
        count16(32768, QStringLiteral("cubes"));
        FAIL() << "no error";
    } catch (const CounterOverflow& error) {
        EXPECT_EQ(error.number(), 6u);
        EXPECT_TRUE(error.description().contains(QStringLiteral("32768 cubes"))) << error.description().toStdString();
    }
}
