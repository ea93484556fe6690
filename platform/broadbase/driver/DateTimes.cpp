/*
 * Converts between the ODBC C date, time and timestamp structs and text of the form YYYY-MM-DD,
 * hh:mm:ss and both joined by a space. textOf checks a struct the application bound and formats
 * it, failing with 22008 on fields out of range. put parses text with broadbase::readDateTime and
 * writes the struct the application asked for through values::putFixed, warning 01S07 when a part
 * of the text is left out.
 */
#include "DateTimes.h"

#include "Values.h"

#include "broadbase/DateTimeText.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace bbodbc::datetimes {

namespace {

using broadbase::DateTimeParts;
using broadbase::validDate;
using broadbase::validTime;

[[noreturn]] void notADateTime()
{
    throw OdbcError("22018", "Invalid character value for cast specification: not a date or time");
}

[[noreturn]] void fieldOverflow()
{
    throw OdbcError("22008", "Datetime field overflow");
}

// The fraction in nanoseconds is printed as nine digits with trailing zeros removed: 500000000
// gives ".5", 120 gives ".00000012", and 0 adds nothing.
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
        // memcpy reads the struct whatever the alignment of the application's buffer.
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
    // Any cType other than the date and time codes is read as a timestamp struct.
    default: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, value, sizeof ts);
        // A fraction over 999999999 nanoseconds is out of range, like an invalid date or time.
        if (!validDate(ts.year, ts.month, ts.day) || !validTime(ts.hour, ts.minute, ts.second)
            || ts.fraction > 999999999)
            fieldOverflow();
        return dateText(ts.year, ts.month, ts.day) + " " + timeText(ts.hour, ts.minute, ts.second, ts.fraction);
    }
    }
}

SQLRETURN put(Diagnostics& diag, std::string_view text, SQLSMALLINT cType, SQLPOINTER target, SQLLEN* indicator)
{
    // Text that does not read as a date or time fails with 22018.
    std::optional<DateTimeParts> p = broadbase::readDateTime(text).parts;
    if (!p)
        notADateTime();
    switch (cType) {
    case SQL_C_TYPE_DATE:
    case SQL_C_DATE: {
        if (!p->hasDate)
            notADateTime();
        // A time of day in the text is dropped with a warning, and the date is still written.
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
        // Time-only text given for a timestamp takes today's date from the local clock;
        // localtime_r fills a local struct, with no shared buffer between threads.
        if (!p->hasDate) {
            // a time alone is a time of today
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            p->year = local.tm_year + 1900;
            p->month = local.tm_mon + 1;
            p->day = local.tm_mday;
        }
        // The fraction passes through in nanoseconds, as SQL_TIMESTAMP_STRUCT holds it.
        const SQL_TIMESTAMP_STRUCT ts{static_cast<SQLSMALLINT>(p->year),   static_cast<SQLUSMALLINT>(p->month),
                                      static_cast<SQLUSMALLINT>(p->day),    static_cast<SQLUSMALLINT>(p->hour),
                                      static_cast<SQLUSMALLINT>(p->minute), static_cast<SQLUSMALLINT>(p->second),
                                      p->fraction};
        return values::putFixed<SQL_TIMESTAMP_STRUCT>(ts, target, indicator);
    }
    }
}

} // namespace bbodbc::datetimes
