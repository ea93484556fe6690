#pragma once

#include <optional>
#include <string_view>

namespace broadbase {

// Dates and times are kept as texts: 'YYYY-MM-DD', 'HH:MM:SS' and 'YYYY-MM-DD HH:MM:SS[.fffffffff]'
// (a 'T' between date and time, and closing blanks, are read too).
struct DateTimeParts {
    bool hasDate = false;
    bool hasTime = false;
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    unsigned fraction = 0; // nanoseconds
};

// Why a text is no date or time: its form, or a field out of range ('2024-13-45', '25:61:61').
enum class DateTimeFault { Form, Range };

struct DateTimeReading {
    std::optional<DateTimeParts> parts;
    DateTimeFault fault = DateTimeFault::Form; // when there are no parts
};

DateTimeReading readDateTime(std::string_view text);

bool validDate(int year, int month, int day);
bool validTime(int hour, int minute, int second);

} // namespace broadbase
