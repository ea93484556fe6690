#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;

namespace olap {
class OlapStore;
}

// The procedures that the three reports and the two forms share: the page files in the temporary
// folder, the texts of the codes and values read from the OLAP server, and the centring of windows.
// None of them shows a message: a failure comes back as the result, and the report decides what to
// tell the user.
namespace cubereports {

// Reserves a new page name in the temporary folder: an empty "VYX<hex>.tmp" file is made there, and
// the page's name is the same path ending in "html" instead of "tmp". A name whose page already lies
// there is passed over, so that a page is never written on top of an old one. False (and
// `reportFileName` untouched) when the folder is missing or cannot be written.
bool MakeTempReportName(QString& reportFileName);

// Appends one line, ended by CR LF, opening and closing the file for it (the file is made when
// absent). A failure loses the line and nothing else. Pages are plain ASCII: any other character is
// written as a numeric character reference. A report writing a whole page keeps it open instead,
// through a PageFile, which writes the same bytes.
void AppendLine(const QString& fileName, const QString& line);

// Appends a group of lines with one opening of the file, as AppendLine writes them. False when the
// file could not be opened or written.
bool AppendLines(const QString& fileName, const QStringList& lines);

// Hands the page to the desktop's browser. True when the desktop took the request. `failed` runs
// when the page cannot be opened: at once when no launcher starts, or later, from the window's
// events, when the launcher started and then could not open it.
bool OpenInBrowser(const QString& fileName, const std::function<void()>& failed = {});

// Deletes a page and the tmp file that reserved its name. True when both were deleted; when the
// page cannot be deleted its twin is not tried.
bool DeleteTempReport(const QString& htmlFileName);

// Gives back a name that MakeTempReportName reserved for a page that was never made: the tmp file
// that reserved it is deleted. True when it was.
bool DropTempReportName(const QString& htmlFileName);

// Whether a list has no entries yet.
template <class List>
bool IsArrayEmpty(const List& list)
{
    return list.empty();
}

// "Processed" or "Not Processed".
QString ProcessedText(std::int32_t processState);

// "MOLAP", "HOLAP", "ROLAP" or "Unable to determine".
QString StorageModeText(std::int32_t storageMode);

// "SUM", "COUNT", "MIN", "MAX" or "NONE".
QString AggregateFunctionText(std::int32_t aggregateFunction);

// Whether the reports show a cube or partition: a temporary one (IsTemporary) is left out of every
// list, page section and index.
bool IsReported(const olap::OlapStore& store);

// The store's estimated size in megabytes with two decimals and the user's decimal separator, or
// "0" when the size cannot be read or is not a number.
QString SizeInMB(const olap::OlapStore& store);

// The value of `key` in a connection string ("Provider=MSDASQL.1;Data Source=Sales"): the text after
// the first occurrence of the key and the key-value separator, up to the pair separator, without the
// blanks around it. The searches ignore letter case; a key that is missing, or not followed by the
// separator, gives the empty text.
QString ConnStringValue(const QString& connectionString, const QString& key, const QString& keyValueSeparator,
                        const QString& pairSeparator);

// Places a window in the middle of its screen, never above or left of the screen's corner.
void CenterForm(QWidget* form);

// The text of a page line as it lies in the file: ASCII, with numeric character references for
// everything else.
QByteArray asciiLine(const QString& line);
// The same, added to the end of `bytes`.
void appendAsciiLine(QByteArray& bytes, const QString& line);

} // namespace cubereports
