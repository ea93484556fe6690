#pragma once

class QAbstractItemView;
class QLineEdit;
class QTreeView;
class QWidget;

namespace host {

// Forms are laid out in twips for the fonts of the desktop they were made for; on this desktop a
// caption may need more room. These helpers let the text win while keeping the form's arrangement.

// Widens a label, check box, radio button or button to its size hint when its laid-out width is
// smaller; it keeps its position and height.
void fitWidth(QWidget* widget);

// Widens a column of a list to its widest row and its caption (with headerExtra pixels more for
// the caption, such as room for an image), when it is narrower.
void fitColumn(QTreeView* list, int column, int headerExtra = 0);
// The same for the rows alone, for a column whose caption has room at the width the form gives it.
void fitColumnToValues(QTreeView* list, int column);
// The width the rows of a column need, as fitColumnToValues measures it.
int columnValuesWidth(const QTreeView* list, int column);
// fitColumnToValues for every column of the list.
void fitColumnsToValues(QTreeView* list);

// Gives a list at least the width that shows all its columns side by side without a sideways
// scroll bar (room for the upright one included), and never less than leastWidth pixels.
void fitListToColumns(QTreeView* list, int leastWidth);

// Lets a list show users' values whole however long they are: texts are not shortened, and the list
// scrolls sideways to what lies beyond its right edge. The last column of a list with columns no
// longer stretches to the list's edge; the caller fits the columns to their values once the list is
// filled.
void scrollSideways(QAbstractItemView* list);

// Keeps a window's minimum size at least what its texts need, from now on: its tab bars (those it
// holds when this is called) show every caption whole (they neither shorten captions nor scroll them
// out of sight, so they ask for room for all of them), and its height is what its wrapped texts need
// at its smallest width. The window has a layout; the rule follows the layout whenever it changes.
void keepTextsWholeAtMinimumSize(QWidget* window);

// Makes a text box a password box that shows "*" for every character typed, whatever character
// the style would use.
void makePasswordBox(QLineEdit* box);

} // namespace host
