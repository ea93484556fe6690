/*
 * Reads date and time text in three shapes: YYYY-MM-DD, that date followed by a space or 'T' and
 * HH:MM:SS, or HH:MM:SS alone. Each time may carry a fraction of one to nine digits. Text of any
 * other shape yields a reading with no parts and no fault. Text of the right shape whose fields
 * are out of range yields DateTimeFault::Range. Only trailing spaces are dropped, so a leading
 * space fails the shape check. The fraction is kept as a count of units of 10^-9.
 */
#include "broadbase/DateTimeText.h"

namespace broadbase {

namespace {

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12 for the table index; validDate checks the month before calling this, and
// the && stops it early otherwise.
int daysIn(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// Reads exactly n digits at text[pos].
bool digits(std::string_view text, std::size_t& pos, std::size_t n, int& value)
{
    if (pos + n > text.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    pos += n;
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// The form HH:MM:SS[.f...] at pos; whether its fields are in range is the caller's question.
bool readTime(std::string_view text, std::size_t& pos, DateTimeParts& p)
{
    if (!(digits(text, pos, 2, p.hour) && expect(text, pos, ':') && digits(text, pos, 2, p.minute)
          && expect(text, pos, ':') && digits(text, pos, 2, p.second)))
        return false;
    // Each fraction digit is weighted from 10^8 downward, so ".5" adds 500000000 and ".123" adds
    // 123000000. A point with no digits fails, and so does a tenth digit (by then scale has fallen
    // to 0).
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        unsigned scale = 100000000;
        const std::size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            p.fraction += static_cast<unsigned>(text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first || pos - first > 9)
            return false;
    }
    p.hasTime = true;
    return true;
}

} // namespace

bool validDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysIn(year, month);
}

bool validTime(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

DateTimeReading readDateTime(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    DateTimeParts p;
    std::size_t pos = 0;
    DateTimeReading reading;
    // A colon as the third character can only be a time of day, because a date begins with four
    // year digits. So "12:30:00" takes this branch.
    if (text.size() >= 3 && text[2] == ':') {
        if (!readTime(text, pos, p) || pos != text.size())
            return reading;
    } else {
        if (!(digits(text, pos, 4, p.year) && expect(text, pos, '-') && digits(text, pos, 2, p.month)
              && expect(text, pos, '-') && digits(text, pos, 2, p.day)))
            return reading;
        p.hasDate = true;
        // Only a space or 'T' may start a time after the date; any other remaining character is
        // caught by the end check below.
        if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
            ++pos;
            if (!readTime(text, pos, p))
                return reading;
        }
        if (pos != text.size())
            return reading;
    }
    // Shape and range are judged separately: "13:00:00" passes, but "24:00:00" or month 13 reaches
    // this line and is reported as a range fault, not a shape fault.
    if ((p.hasDate && !validDate(p.year, p.month, p.day)) || (p.hasTime && !validTime(p.hour, p.minute, p.second))) {
        reading.fault = DateTimeFault::Range;
        return reading;
    }
    reading.parts = p;
    return reading;
}

} // namespace broadbase
