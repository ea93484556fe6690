/*
 * The connection string is scanned entry by entry from the left, and the value of the first entry
 * whose trimmed name matches the key is returned, so a later duplicate is never reached. For
 * example, `Data Source = "a;b" ; UID=x` with the key "data source" gives a;b.
 */
#include "ConnectionString.h"

namespace ado::detail {

QString connectionStringValue(const QString& connectionString, const QString& key)
{
    const qsizetype length = connectionString.size();
    qsizetype pos = 0;
    while (pos < length) {
        const qsizetype equals = connectionString.indexOf(QLatin1Char('='), pos);
        const qsizetype semicolon = connectionString.indexOf(QLatin1Char(';'), pos);
        // This covers both a trailing entry with no "=" and one like "a;b=c", where the ";" comes
        // before the "=".
        if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
            // An entry without "=": nothing to read from it.
            if (semicolon < 0)
                break;
            pos = semicolon + 1;
            continue;
        }
        const QString name = connectionString.mid(pos, equals - pos).trimmed();
        qsizetype valueStart = equals + 1;
        while (valueStart < length && connectionString.at(valueStart).isSpace())
            ++valueStart;
        QString value;
        qsizetype next;
        const QChar first = valueStart < length ? connectionString.at(valueStart) : QChar();
        if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
            // A quoted value runs to its closing quote; a doubled quote stands for one.
            qsizetype i = valueStart + 1;
            for (; i < length; ++i) {
                const QChar c = connectionString.at(i);
                if (c == first) {
                    if (i + 1 < length && connectionString.at(i + 1) == first) {
                        value.append(c);
                        ++i;
                        continue;
                    }
                    break;
                }
                value.append(c);
            }
            // Text after the closing quote, up to the next ";", is dropped: 'x'y;UID=z gives x. An
            // unclosed quote runs to the end of the string.
            const qsizetype end = connectionString.indexOf(QLatin1Char(';'), i);
            next = end < 0 ? length : end + 1;
        } else {
            const qsizetype end = connectionString.indexOf(QLatin1Char(';'), valueStart);
            value = connectionString.mid(valueStart, (end < 0 ? length : end) - valueStart).trimmed();
            next = end < 0 ? length : end + 1;
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QString(QLatin1String("")) : value;
        pos = next;
    }
    return QString();
}

} // namespace ado::detail
