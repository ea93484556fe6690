/*
 * Turns dates and times into the user's locale text for the report pages. reportNow uses the clock
 * set by setReportClock, or the system time when none is set or an empty function was given.
 */
#include "cubereports/RegionalText.h"

#include <QLocale>

namespace cubereports {

namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> current;
    return current;
}

// The locale's long time format without its time-zone name: the reports show the time as the
// user's clock shows it.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // A 't' inside quoted literal text is kept, along with the quote marks themselves; for
    // "HH:mm:ss t" the result is "HH:mm:ss" once the trailing space is trimmed.
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

} // namespace

QString regionalDateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString regionalTimeText(const QTime& time)
{
    const QLocale locale;
    return locale.toString(time, timeFormatWithoutZone(locale));
}

QString regionalDateTimeText(const QDateTime& dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    return regionalDateText(local.date()) + u' ' + regionalTimeText(local.time());
}

QDateTime reportNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setReportClock(std::function<QDateTime()> newClock)
{
    clock() = std::move(newClock);
}

} // namespace cubereports
