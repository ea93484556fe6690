#pragma once

#include <QList>
#include <QString>
#include <gtest/gtest.h>

class QWidget;

namespace host::testsupport {

// One text that a shown window cuts: where it is, the text, and the pixels it needs and gets.
struct CutText {
    QString where; // window, then the widget's class and objectName, and the item or section
    QString text;
    QString direction; // "wide" or "high"
    int needed = 0;
    int given = 0;

    QString describe() const;
};

// Walks the visible widgets of a shown window and lists every text that does not fit the room its
// widget gives it, by the font's advance of the text plus the style's margins, indicators and icons:
// labels, push buttons, check boxes, radio buttons, group box titles, tab captions, header sections
// and the visible rows of item views (lists, trees, tables). A header strip that shows no text at
// all is listed too. Parts of a widget that a parent cuts off count as missing room, up to the whole
// of a widget that lies beyond the window's edges. Texts marked with host::elidedTextProperty or
// host::ElidedTextRole (host/ElidedText.h) are passed by; in a view marked with
// host::scrollsSidewaysProperty a text needs room in its own row and column only.
QList<CutText> textsThatDoNotFit(const QWidget* window);

// For EXPECT_TRUE: success when every text of the window fits, else the list of cut texts. With the
// environment variable QVYX_WINDOW_SHOTS naming a folder, each window checked is also saved there as
// a picture (objectName-n.png), so that a person can look at the windows as the check saw them.
::testing::AssertionResult allTextsFit(const QWidget* window);

// The same check with the window made as small as the user can make it (its minimum size), and then
// given back its size: a window's minimum size leaves room for all its texts.
::testing::AssertionResult allTextsFitAtMinimumSize(QWidget* window);

// Values as long as users' own, for the checks above: a path of that many characters (users' load
// and export folders run to 120) that begins with start and goes on with more folders, and a name of
// that many characters that begins with start and goes on with letters.
inline constexpr int usersPathLength = 120;
QString pathOfLength(const QString& start, int length = usersPathLength);
QString nameOfLength(const QString& start, int length);

} // namespace host::testsupport
