#pragma once

#include <QString>
#include <QStringList>

// The pieces of mark-up that the pages of all three reports share.
namespace cubereports::markup {

// A value taken from the model or the server, ready for the page: ampersand, less-than,
// greater-than, double quote and apostrophe become character references. The filler "&nbsp", which
// stands for an empty cell, is kept as it is.
QString html(const QString& value);

inline const QString HeaderColour = QStringLiteral("#AEAEAE");
inline const QString RowColour = QStringLiteral("yellow");
inline const QString RowStart = QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top'>");
inline const QString CellSeparator = QStringLiteral("</TD><TD valign='top'>");
inline const QString RowEnd = QStringLiteral("</TD></TR>");
inline const QString TableEnd = QStringLiteral("</TABLE>");

// A data row of escaped values.
QString row(const QStringList& values);

// The openings of the three levels of tables, up to the header row's colour.
inline const QString FirstLevelTable =
    QStringLiteral("<table border='1' style='margin-left:10' cellspacing='0' width='95%'><tr bgcolor='#AEAEAE'>");
inline const QString SecondLevelTable =
    QStringLiteral("<table border='1' style='margin-left:60' cellspacing='0' width='90%'><tr bgcolor='#AEAEAE'>");
inline const QString ThirdLevelTable =
    QStringLiteral("<table border='1' style='margin-left:110' cellspacing='0' width='75%'><tr bgcolor='#AEAEAE'>");

// Header cells: "<TH vAlign='top'><B>caption</B></TH>", and the left-aligned kind.
QString th(const QString& caption);
QString thLeft(const QString& caption);

} // namespace cubereports::markup
