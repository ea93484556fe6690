#include "cubedefwriter/ValueForms.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace tqd {

QString EscapeAttribute(const QString& text)
{
    // Most values have nothing to escape: they are handed back as they are, without a copy.
    const auto special = [](QChar c) {
        return c == u'"' || c == u'\'' || c == u'&' || c == u'<' || c == u'>';
    };
    if (std::none_of(text.cbegin(), text.cend(), special))
        return text;
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': escaped += QLatin1String("&#34;"); break;
        case u'\'': escaped += QLatin1String("&#39;"); break;
        case u'&': escaped += QLatin1String("&#38;"); break;
        case u'<': escaped += QLatin1String("&#60;"); break;
        case u'>': escaped += QLatin1String("&#62;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString BooleanText(long long flag)
{
    return flag != 0 ? QStringLiteral("true") : QStringLiteral("false");
}

QString DimensionTypeText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("regular");
    case 1: return QStringLiteral("time");
    case 5: return QStringLiteral("quantitative");
    default: return {};
    }
}

QString LevelTypeText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("regular");
    case 1: return QStringLiteral("all");
    case 20: return QStringLiteral("time_years");
    case 36: return QStringLiteral("time_half_years");
    case 68: return QStringLiteral("time_quarters");
    case 132: return QStringLiteral("time_months");
    case 260: return QStringLiteral("time_weeks");
    case 516: return QStringLiteral("time_days");
    case 772: return QStringLiteral("time_hours");
    case 1028: return QStringLiteral("time_minutes");
    case 2052: return QStringLiteral("time_seconds");
    default: return {};
    }
}

QString OrderingText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("name");
    case 1: return QStringLiteral("key");
    default: return {};
    }
}

QString OlapModeText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("olapmodeAggsMolapIndex");
    case 1: return QStringLiteral("olapmodeHybridIndex");
    case 15: return QStringLiteral("olapmodeRolap");
    default: return {};
    }
}

QString AggregateFunctionText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("sum");
    case 1: return QStringLiteral("count");
    case 2: return QStringLiteral("min");
    case 3: return QStringLiteral("max");
    default: return {};
    }
}

QString NumberText(long long value)
{
    // The magnitude as unsigned, so that the smallest value has its digits too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + QString::number(magnitude) + QLatin1Char(' ');
}

QString GeneralNumberText(double value)
{
    // %G with 15 digits is the general conversion: fixed notation for exponents from -5 to 14,
    // trailing zeros dropped, and an exponent of at least two digits with its sign.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value == 0.0 ? 0.0 : value);
    QString text = QString::fromLatin1(buffer);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString VariantText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return GeneralNumberText(value.toDouble());
    default: return value.toString();
    }
}

} // namespace tqd
