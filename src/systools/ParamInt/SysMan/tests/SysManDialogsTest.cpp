/*
 * Tests the text helpers shared by the dialogs. They convert timeouts between minutes and "hh:mm",
 * parse sixteen-bit whole numbers into an optional, turn eight-digit "yyyyMMdd" texts into dates
 * and back, and tidy folder texts that are typed or picked.
 */
#include "SysManDialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace SysMan;

// Hours take one or more digits and minutes exactly two, 00 to 59, with no sign. The total must
// fit in std::int16_t: 546:07 is 546*60+7 = 32767, while 546:08 would be 32768.
TEST(TimeOutTextTest, HoursAndMinutesConvertBothWays)
{
    struct Case {
        const char* text;
        bool valid;
        int minutes;
    } cases[] = {
        {"05:00", true, 300},   {"00:59", true, 59},      {"1:30", true, 90},      {"100:00", true, 6000},
        {"546:07", true, 32767}, {"546:08", false, 0},     {"1:75", false, 0},      {"12:5", false, 0},
        {":", false, 0},         {"", false, 0},          {"0500", false, 0},      {"ab:cd", false, 0},
        {"-1:30", false, 0},     {"99999:00", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidHhMm(c.text), c.valid);
        // Preset to -1 so the test can see that a failed conversion leaves the output untouched.
        std::int16_t minutes = -1;
        EXPECT_EQ(HhMmToMinutes(c.text, minutes), c.valid);
        EXPECT_EQ(minutes, c.valid ? c.minutes : -1);  // left alone on failure
    }
}

// Hours are padded to at least two digits and grow beyond them when needed: 6000 minutes is
// "100:00". Every text converts back to the same minutes.
TEST(TimeOutTextTest, MinutesShowWithAsManyHourDigitsAsNeeded)
{
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{0, "00:00"}, {5, "00:05"}, {300, "05:00"}, {5999, "99:59"}, {6000, "100:00"}, {32767, "546:07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(MinutesToHhMm(c.minutes), c.text);
        std::int16_t back = 0;
        ASSERT_TRUE(HhMmToMinutes(MinutesToHhMm(c.minutes), back));
        EXPECT_EQ(back, c.minutes);
    }
}

TEST(FieldNumberTest, SixteenBitWholeNumbers)
{
    // Leading zeros, surrounding spaces and a minus sign are accepted.
    EXPECT_EQ(ToInt16("007"), 7);
    EXPECT_EQ(ToInt16(" 12 "), 12);
    EXPECT_EQ(ToInt16("-3"), -3);
    EXPECT_EQ(ToInt16("32767"), 32767);
    // Rejected: empty text, letters, fractions, exponents, and anything past 32767.
    for (const char* bad : {"", "x", "7.5", "32768", "1e2", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ToInt16(bad).has_value());
    }
}

TEST(DateTextTest, StoredTextsTurnIntoDatesAndBack)
{
    struct Case {
        const char* text;
        // An invalid date in a case means TextToDate falls back to today's date.
        QDate date;  // invalid: today
    } cases[] = {
        {"19950101", QDate(1995, 1, 1)}, {"20051231", QDate(2005, 12, 31)}, {"18000101", QDate(1800, 1, 1)},
        {"00010101", QDate(1, 1, 1)},    {"99991231", QDate(9999, 12, 31)}, {"20050230", QDate()},
        {"abcdefgh", QDate()},           {"", QDate()},                     {"2005-1-1", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDate expected = c.date.isValid() ? c.date : QDate::currentDate();
        EXPECT_EQ(TextToDate(c.text), expected);
        if (c.date.isValid()) {
            // Every valid date's text converts back unchanged.
            EXPECT_EQ(DateToText(TextToDate(c.text)), c.text);
        }
    }
}

TEST(DateTextTest, DatesAreAlwaysEightDigits)
{
    // The year is padded to four digits, so every valid date gives eight digits; an invalid date
    // gives empty text.
    EXPECT_EQ(DateToText(QDate(5, 3, 7)), "00050307");
    EXPECT_EQ(DateToText(QDate(999, 12, 31)), "09991231");
    EXPECT_EQ(DateToText(QDate()), "");
    EXPECT_TRUE(IsEightDigitDate("19950101"));
    for (const char* bad : {"", "1995011", "199501011", "1995-1-1", "abcdefgh"})
        EXPECT_FALSE(IsEightDigitDate(bad)) << bad;
}

// Surrounding spaces are trimmed and one trailing separator of either kind is dropped. A bare root
// stays: "/", "\", "C:\" and "c:/". So "//" loses one separator and becomes "/", and "C:\load\\"
// keeps one.
TEST(FolderTextTest, OneTrailingSeparatorGoesButRootsStay)
{
    struct Case {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"C:\\load\\", "C:\\load"},        {"C:\\load\\\\", "C:\\load\\"}, {"  /data/load/ ", "/data/load"},
        {"/data/load", "/data/load"},      {"/", "/"},                     {"\\", "\\"},
        {"C:\\", "C:\\"},                  {"c:/", "c:/"},                 {"", ""},
        {"   ", ""},                       {"//", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TrimFolderText(c.typed), c.kept);
    }
}

// Only a letter at the very start followed by a colon is upper-cased. "/c:/x" stays as it is, and
// the rest of a path keeps its case.
TEST(FolderTextTest, OnlyADriveLetterIsUpperCased)
{
    struct Case {
        const char* picked;
        const char* handed;
    } cases[] = {
        {"c:\\data", "C:\\data"}, {"c:\\Data\\sub", "C:\\Data\\sub"}, {"d:", "D:"},
        {"/home/admin/data", "/home/admin/data"}, {"/c:/x", "/c:/x"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        EXPECT_EQ(PickedFolderText(c.picked), c.handed);
    }
}

} // namespace
