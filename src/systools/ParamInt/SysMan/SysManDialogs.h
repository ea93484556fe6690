#pragma once

#include "parammodel/Types.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace ado {
class Connection;
}

// The console's shared procedures of the cluster and time dimension dialogs: time-out texts
// (hours and minutes), the stored date texts (yyyymmdd) and the small text rules of the fields.
namespace SysMan {

// Shows the cluster dialog modally for cluster (operation 0: a cluster of model's list, 1: a new
// cluster) on the parameter window's connection and model. Gives the cluster's name afterwards: the
// saved cluster's when it was saved, else the one it had.
QString ShowClusterDialog(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model,
                          const parammodel::VYXClusterPtr& cluster, int operation, const QString& serverName);

// Shows the time dimension dialog modally on the parameter window's connection and model.
void ShowTimeDimension(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model);

// A whole number as the fields take it: optional blanks around an optional sign and digits, within
// the 16-bit range; nothing otherwise.
std::optional<std::int16_t> ToInt16(const QString& text);

// True when the text before the first colon is a number of hours (0 or more) and the last two
// characters a number of minutes from 0 to 59, and the whole time-out fits in a 16-bit count of
// minutes (at most 546:07).
bool IsValidHhMm(const QString& text);

// When IsValidHhMm: minutes = 60 x hours + minutes, and true; else minutes is left alone and false.
bool HhMmToMinutes(const QString& text, std::int16_t& minutes);

// "hh:mm" for a count of minutes, each part with at least two digits; the hours take as many digits
// as they need (6000 minutes give "100:00"), so that no stored time-out is lost.
QString MinutesToHhMm(int minutes);

// The date of a stored text yyyymmdd (year, month and the last two characters as day); today when
// the text is not a date.
QDate TextToDate(const QString& text);

// The stored form of a date: four-digit year, two-digit month and day; empty for an invalid date.
QString DateToText(const QDate& date);

// True when text is a stored date as the server scripts need it: exactly eight digits.
bool IsEightDigitDate(const QString& text);

// A folder typed into a box, without blanks around it and without one separator ("\" or "/") at
// its end; a root folder ("/", "\", "C:\") keeps its separator, so that it stays the same folder.
QString TrimFolderText(const QString& text);

// The folder a picker hands back: a path that starts with a drive letter ("c:\data") gets its first
// three characters in upper case ("C:\data"); any other path is returned unchanged.
QString PickedFolderText(const QString& path);

} // namespace SysMan
