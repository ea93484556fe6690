/*
 * Implements the console's dialog launchers and the text rules their fields share. Each launcher
 * builds frmCluster or frmTimeDimension on the stack over the given connection, hands in the
 * model, runs it modally and reads back what it needs. The text helpers turn time-out texts into
 * minute counts and back, and stored yyyymmdd texts into dates and back. They also tidy folder
 * paths, answering nullopt, false, today or the input unchanged where a text does not fit.
 */
#include "SysManDialogs.h"

#include "frmCluster.h"
#include "frmTimeDimension.h"

#include "parammodel/VYXCluster.h"

#include <QRegularExpression>
#include <limits>

namespace SysMan {

QString ShowClusterDialog(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model,
                          const parammodel::VYXClusterPtr& cluster, int operation, const QString& serverName)
{
    frmCluster dialog(conn, parent);
    dialog.objVYXProps = model;
    dialog.objVYXClust = cluster;
    dialog.Operation = operation;
    dialog.setServerName(serverName);
    dialog.exec();
    // A null objVYXClust after the dialog gives the empty name.
    return dialog.objVYXClust ? dialog.objVYXClust->ClusterName() : QString();
}

void ShowTimeDimension(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model)
{
    frmTimeDimension dialog(conn, parent);
    dialog.objVYXProp = model;
    dialog.exec();
}

std::optional<std::int16_t> ToInt16(const QString& text)
{
    // The text is trimmed, then the pattern refuses blanks inside, decimals and the empty text
    // before any range check: " -12 " gives -12, while "1 2" gives nothing.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok);
    // Reading as 64 bits first lets "40000" be refused by the range check instead of wrapping; a
    // digit string too long even for 64 bits fails with ok false.
    if (!ok || value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

namespace {

// Hours and minutes of a valid time-out text, as a count of minutes.
std::optional<std::int16_t> TimeOutMinutes(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The hours are everything before the first colon and the minutes the last two characters:
    // "1:30" is 1 hour 30 minutes, while "1:5" fails because its last two characters ":5" are no
    // number.
    if (colon < 0 || text.size() < 2)
        return std::nullopt;
    const std::optional<std::int16_t> hours = ToInt16(text.left(colon));
    const std::optional<std::int16_t> minutes = ToInt16(text.right(2));
    if (!hours || !minutes || *hours < 0 || *minutes < 0 || *minutes > 59)
        return std::nullopt;
    // Summed in int, so that 546 hours 8 minutes (32768) is seen to overflow instead of wrapping;
    // 546:07 gives 32767, the largest count accepted.
    const int total = 60 * int(*hours) + int(*minutes);
    if (total > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(total);
}

QString TwoDigits(int value)
{
    QString text = QString::number(value);
    // Pads only a one-character text: 5 gives "05", 100 stays "100" and -5 stays "-5".
    if (text.size() == 1)
        text.prepend(QLatin1Char('0'));
    return text;
}

} // namespace

bool IsValidHhMm(const QString& text)
{
    return TimeOutMinutes(text).has_value();
}

bool HhMmToMinutes(const QString& text, std::int16_t& minutes)
{
    const std::optional<std::int16_t> total = TimeOutMinutes(text);
    if (!total)
        return false;
    minutes = *total;
    return true;
}

QString MinutesToHhMm(int minutes)
{
    // Division and remainder truncate towards zero, as the stored counts were always read.
    return TwoDigits(minutes / 60) + QLatin1Char(':') + TwoDigits(minutes % 60);
}

QDate TextToDate(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString year = text.mid(0, 4);
    const QString month = text.mid(4, 2);
    // The day is the last two characters rather than positions 6 and 7. A seven-character
    // "1234567" reads year 1234, month 56 and day 67, and then gives today, since no such date
    // exists. A part that comes out empty fails the pattern and also gives today.
    const QString day = text.right(2);
    for (const QString* part : {&year, &month, &day}) {
        if (!digits.match(*part).hasMatch())
            return QDate::currentDate();
    }
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    return date.isValid() ? date : QDate::currentDate();
}

QString DateToText(const QDate& date)
{
    // A year outside 1 to 9999 would not fit four unsigned digits, so it gives the empty text,
    // like an invalid date.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool IsEightDigitDate(const QString& text)
{
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    return eightDigits.match(text).hasMatch();
}

QString TrimFolderText(const QString& text)
{
    QString folder = text.trimmed();
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        return folder;
    const QString shorter = folder.chopped(1);
    // "/" and "\" would become empty, "C:\" a drive-relative "C:": both name another folder.
    static const QRegularExpression bareDrive(QStringLiteral("^[A-Za-z]:$"));
    // Only one separator is removed: "data//" becomes "data/", and "C:\" is kept because "C:"
    // matches a bare drive.
    if (shorter.isEmpty() || bareDrive.match(shorter).hasMatch())
        return folder;
    return shorter;
}

QString PickedFolderText(const QString& path)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (!driveLetter.match(path).hasMatch())
        return path;
    // Exactly the first three characters are upper-cased, so "c:\data" gives "C:\data" and
    // "c:data" gives "C:Data".
    return path.left(3).toUpper() + path.mid(3);
}

} // namespace SysMan
