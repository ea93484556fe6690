#include "cubereports/PageMarkup.h"

namespace cubereports::markup {

QString html(const QString& value)
{
    if (value == QLatin1String("&nbsp"))
        return value;
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'"': escaped += QLatin1String("&quot;"); break;
        case u'\'': escaped += QLatin1String("&#39;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString row(const QStringList& values)
{
    QString line = RowStart;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += CellSeparator;
        line += html(values.at(i));
    }
    return line + RowEnd;
}

QString th(const QString& caption)
{
    return QStringLiteral("<TH vAlign='top'><B>") + caption + QStringLiteral("</B></TH>");
}

QString thLeft(const QString& caption)
{
    return QStringLiteral("<TH vAlign='top' Align='left'><B>") + caption + QStringLiteral("</B></TH>");
}

} // namespace cubereports::markup
