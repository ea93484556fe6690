#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

// Dates and times as the user's regional settings write them, and the clock the page headers read.
namespace cubereports {

// The short date of the user's locale.
QString regionalDateText(const QDate& date);
// The long time of the user's locale (with seconds), without a time-zone name.
QString regionalTimeText(const QTime& time);
// Short date, a blank and long time: how a processing date is shown.
QString regionalDateTimeText(const QDateTime& dateTime);

// The current local date and time. Tests fix it with setReportClock; an empty function restores the
// system clock.
QDateTime reportNow();
void setReportClock(std::function<QDateTime()> clock);

} // namespace cubereports
