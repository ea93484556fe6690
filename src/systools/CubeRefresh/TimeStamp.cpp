#include "TimeStamp.h"

namespace cuberefresh {

QString timeFormatWithSeconds(const QLocale& locale)
{
    // The long format is the one that always carries the seconds; only its time zone goes, since
    // the log is read on the machine that wrote it.
    const QString longFormat = locale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (const QChar c : longFormat) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            continue;
        format.append(c);
    }
    format = format.trimmed();
    return format.contains(QLatin1Char('s')) ? format : QStringLiteral("HH:mm:ss");
}

QString StampClock::stamp(const QString& message) const
{
    const QDateTime moment = now();
    QString text = locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(moment.time(), timeFormatWithSeconds(locale));
    // Some locales put a narrow no-break space before the day period; the ANSI log has no such
    // character, and a plain blank reads the same.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    return text + QLatin1Char(' ') + message;
}

} // namespace cuberefresh
