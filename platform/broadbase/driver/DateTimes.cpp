#include "DateTimes.h"

#include "Values.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace bbodbc::datetimes {

namespace {

struct Parts {
    bool hasDate = false;
    bool hasTime = false;
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    SQLUINTEGER fraction = 0; // nanoseconds
};

bool isLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool validDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysIn(year, month);
}

bool validTime(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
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

bool readTime(std::string_view text, std::size_t& pos, Parts& p)
{
    if (!(digits(text, pos, 2, p.hour) && expect(text, pos, ':') && digits(text, pos, 2, p.minute)
          && expect(text, pos, ':') && digits(text, pos, 2, p.second)))
        return false;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        SQLUINTEGER scale = 100000000;
        const std::size_t first = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            p.fraction += static_cast<SQLUINTEGER>(text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == first || pos - first > 9)
            return false;
    }
    p.hasTime = true;
    return validTime(p.hour, p.minute, p.second);
}

std::optional<Parts> parse(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    Parts p;
    std::size_t pos = 0;
    if (text.size() >= 3 && text[2] == ':') {
        if (!readTime(text, pos, p) || pos != text.size())
            return std::nullopt;
        return p;
    }
    if (!(digits(text, pos, 4, p.year) && expect(text, pos, '-') && digits(text, pos, 2, p.month)
          && expect(text, pos, '-') && digits(text, pos, 2, p.day))
        || !validDate(p.year, p.month, p.day))
        return std::nullopt;
    p.hasDate = true;
    if (pos < text.size() && (text[pos] == ' ' || text[pos] == 'T')) {
        ++pos;
        if (!readTime(text, pos, p))
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    return p;
}

[[noreturn]] void notADateTime()
{
    throw OdbcError("22018", "Invalid character value for cast specification: not a date or time");
}

[[noreturn]] void fieldOverflow()
{
    throw OdbcError("22008", "Datetime field overflow");
}

std::string timeText(int hour, int minute, int second, SQLUINTEGER fraction)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
    std::string text = buffer;
    if (fraction > 0) {
        std::snprintf(buffer, sizeof buffer, ".%09u", static_cast<unsigned>(fraction));
        std::string digits = buffer;
        digits.erase(digits.find_last_not_of('0') + 1);
        text += digits;
    }
    return text;
}

std::string dateText(int year, int month, int day)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

} // namespace

bool isDateTimeCType(SQLSMALLINT cType)
{
    switch (cType) {
    case SQL_C_TYPE_DATE: case SQL_C_TYPE_TIME: case SQL_C_TYPE_TIMESTAMP:
    case SQL_C_DATE: case SQL_C_TIME: case SQL_C_TIMESTAMP:
        return true;
    default:
        return false;
    }
}

std::string textOf(SQLSMALLINT cType, const void* value)
{
    switch (cType) {
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
        SQL_DATE_STRUCT d;
        std::memcpy(&d, value, sizeof d);
        if (!validDate(d.year, d.month, d.day))
            fieldOverflow();
        return dateText(d.year, d.month, d.day);
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
        SQL_TIME_STRUCT t;
        std::memcpy(&t, value, sizeof t);
        if (!validTime(t.hour, t.minute, t.second))
            fieldOverflow();
        return timeText(t.hour, t.minute, t.second, 0);
    }
    default: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, value, sizeof ts);
        if (!validDate(ts.year, ts.month, ts.day) || !validTime(ts.hour, ts.minute, ts.second)
            || ts.fraction > 999999999)
            fieldOverflow();
        return dateText(ts.year, ts.month, ts.day) + " " + timeText(ts.hour, ts.minute, ts.second, ts.fraction);
    }
    }
}

SQLRETURN put(Diagnostics& diag, std::string_view text, SQLSMALLINT cType, SQLPOINTER target, SQLLEN* indicator)
{
    std::optional<Parts> p = parse(text);
    if (!p)
        notADateTime();
    switch (cType) {
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
        if (!p->hasDate)
            notADateTime();
        if (p->hour != 0 || p->minute != 0 || p->second != 0 || p->fraction != 0)
            diag.warn("01S07", "Fractional truncation: the time of day is left out");
        const SQL_DATE_STRUCT d{static_cast<SQLSMALLINT>(p->year), static_cast<SQLUSMALLINT>(p->month),
                                static_cast<SQLUSMALLINT>(p->day)};
        return values::putFixed<SQL_DATE_STRUCT>(d, target, indicator);
    }
    case SQL_C_TYPE_TIME:
    case SQL_C_TIME: {
        if (!p->hasTime)
            notADateTime();
        if (p->fraction != 0)
            diag.warn("01S07", "Fractional truncation: the fraction of the second is left out");
        const SQL_TIME_STRUCT t{static_cast<SQLUSMALLINT>(p->hour), static_cast<SQLUSMALLINT>(p->minute),
                                static_cast<SQLUSMALLINT>(p->second)};
        return values::putFixed<SQL_TIME_STRUCT>(t, target, indicator);
    }
    default: {
        if (!p->hasDate) {
            // a time alone is a time of today
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            p->year = local.tm_year + 1900;
            p->month = local.tm_mon + 1;
            p->day = local.tm_mday;
        }
        const SQL_TIMESTAMP_STRUCT ts{static_cast<SQLSMALLINT>(p->year),   static_cast<SQLUSMALLINT>(p->month),
                                      static_cast<SQLUSMALLINT>(p->day),    static_cast<SQLUSMALLINT>(p->hour),
                                      static_cast<SQLUSMALLINT>(p->minute), static_cast<SQLUSMALLINT>(p->second),
                                      p->fraction};
        return values::putFixed<SQL_TIMESTAMP_STRUCT>(ts, target, indicator);
    }
    }
}

} // namespace bbodbc::datetimes
