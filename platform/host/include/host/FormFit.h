#pragma once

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

// Gives a list at least the width that shows all its columns side by side without a sideways
// scroll bar (room for the upright one included), and never less than leastWidth pixels.
void fitListToColumns(QTreeView* list, int leastWidth);

// Makes a text box a password box that shows "*" for every character typed, whatever character
// the style would use.
void makePasswordBox(QLineEdit* box);

} // namespace host
