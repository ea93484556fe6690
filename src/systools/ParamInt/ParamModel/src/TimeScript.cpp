#include "parammodel/VYXProperties.h"

#include "ScriptText.h"

namespace parammodel {

using detail::ScriptLines;

// The script fills the warehouse's time table COM_TIME over the link DW_LINK: one bulk load of the
// days that GENERIC.TIMEEXTENDED2 generates for the range and the first day of the week, then one
// fixed row for the day 18000101.
QString VYXProperties::TimeScript() const
{
    const QString& starts = timeDimensionStarts_;
    const QString& ends = timeDimensionEnds_;
    const QString dayWord = firstDayOfWeek_.toUpper();

    ScriptLines script;
    script << QStringLiteral("create or replace script \"WHSCOM12\".\"GENERATE_TIME\" as")
           << QStringLiteral("// TIMESTART: ") + starts
           << QStringLiteral("// TIMEENDS: ") + ends
           << QStringLiteral("// FDW: ") + dayWord
           << QString()
           << QStringLiteral("sql.SetErrorHandlingState(CONTINUE);")
           << QString()
           << QStringLiteral("SELECT * FROM SYSTEM.MSSQLBULKLOAD('SELECT * FROM ( SELECT")
           << QStringLiteral("TIME_TABLE.TIME_KEY AS DAY,")
           << QStringLiteral("1009999999 AS TIME_HDL,")
           << QStringLiteral("TIME_TABLE.YEAR,")
           << QStringLiteral("TIME_TABLE.HALFYEAR,")
           << QStringLiteral("TIME_TABLE.QUARTER,")
           << QStringLiteral("TIME_TABLE.MONTH,")
           << QStringLiteral("TIME_TABLE.WEEK,")
           << QStringLiteral("INITCAP(TIME_TABLE.DAY_OF_WEEK) AS DayName,")
           << QStringLiteral("TIME_TABLE.WEEKEND,")
           << QStringLiteral("TIME_TABLE.DAY_NUMBER_IN_WEEK as DayInWeek,")
           << QStringLiteral("TIME_TABLE.DAY_NUMBER_IN_MONTH as DayInMonth,")
           << QStringLiteral("TIME_TABLE.DAY_NUMBER_IN_YEAR as DayInYear,")
           << QStringLiteral("TIME_TABLE.WEEK_NUMBER_IN_YEAR as WeekInYear,")
           << QStringLiteral("INITCAP(TIME_TABLE.MONTH_NAME) as MonthName,")
           << QStringLiteral("TIME_TABLE.MONTH_NUMBER_IN_YEAR as MonthNr,")
           << QStringLiteral("TIME_TABLE.QUARTER_NUMBER,")
           << QStringLiteral("TIME_TABLE.CALENDAR_QUARTER,")
           << QStringLiteral("TIME_TABLE.FIRST_DAY_OF_WEEK")
           << QStringLiteral("From")
           // The query is itself a literal, so the day word is a literal inside a literal.
           << QStringLiteral("(SELECT * FROM GENERIC.TIMEEXTENDED2(") + starts.mid(0, 4) + u',' + starts.mid(4, 2)
                  + u',' + starts.mid(6, 2) + u',' + ends.mid(0, 4) + u',' + ends.mid(4, 2) + u','
                  + ends.mid(6, 2) + QStringLiteral(",''") + detail::inNestedLiteral(dayWord)
                  + QStringLiteral("'')) TIME_TABLE )', 'WHSCOM12', 'DW_LINK', 'COM_TIME', 'Truncate');")
           << QStringLiteral("execute method remoteDB.ExecuteSQL('WHSCOM12', 'DW_LINK', 'INSERT INTO COM_TIME "
                             "values (''18000101'', 1009999999, ''1800'', ''1800HY1'', ''1800Q1'', "
                             "''1800M01'', ''1800W01'', ''Thursday'', ''N'',  4, 4, 1, 1, ''January'', 1, 1, "
                             "''Q1CY00'', ''18000101'' ) ');");
    return script.text();
}

} // namespace parammodel
