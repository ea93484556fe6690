/*
 * Builds the HTML pieces of the report pages. html turns the five characters & < > " ' into
 * character references. row joins escaped values into one table row between RowStart and RowEnd.
 * th and thLeft put a caption into a bold header cell without escaping it.
 */
#include "cubereports/PageMarkup.h"

#include <algorithm>

namespace cubereports::markup {

namespace {

bool isEscaped(QChar c)
{
    return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
}

} // namespace

QString html(const QString& value)
{
    // Most values need no reference at all: they are handed back without a copy.
    const auto first = std::find_if(value.cbegin(), value.cend(), isEscaped);
    // The value "&nbsp" is passed through as it stands, so its & does not become &amp;. For "a<b"
    // the prefix "a" is copied at once, and the result is "a&lt;b".
    if (first == value.cend() || value == QLatin1String("&nbsp"))
        return value;
    QString escaped;
    escaped.reserve(value.size() + 16);
    escaped.append(value.constData(), first - value.cbegin());
    for (const QChar c : QStringView(first, value.cend())) {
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
    // Pages hold hundreds of thousands of rows: each is made in one piece of memory.
    qsizetype size = RowStart.size() + RowEnd.size();
    for (const QString& value : values)
        size += CellSeparator.size() + value.size();
    QString line;
    line.reserve(size);
    line += RowStart;
    // The reserved size counts raw lengths; escaped values may grow the line past it.
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += CellSeparator;
        line += html(values.at(i));
    }
    line += RowEnd;
    return line;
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
