#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

namespace cuberefresh {

// Where a run's progress lines get their date and time. The clock and the locale are replaceable
// so that a test can pin the stamp.
struct StampClock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    QLocale locale = QLocale::system();

    // The date in the locale's short format, a blank, the time with hours, minutes and seconds as
    // the locale writes them, a blank, and the message.
    QString stamp(const QString& message) const;
};

// The locale's time format with seconds and without the time zone.
QString timeFormatWithSeconds(const QLocale& locale);

} // namespace cuberefresh
