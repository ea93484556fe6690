#pragma once

#include <Qt>

namespace host {

// Marks a text that a window cuts on purpose (a path shortened with an ellipsis, a log line that
// scrolls sideways): the text-fit check of the tests passes it by. On a widget it is a dynamic
// property set to true (the widget's own text and, for an item view, all its rows); on an item of
// an item view it is a data role that holds true.
inline constexpr char elidedTextProperty[] = "qvyxElidedText";
inline constexpr int ElidedTextRole = Qt::UserRole + 0x0E11;

// Marks an item view that shows its texts whole and scrolls sideways to those wider than the view
// (a dynamic property set to true): the text-fit check measures each text against its own row or
// column, wherever that lies, instead of against the part of the view in sight.
inline constexpr char scrollsSidewaysProperty[] = "qvyxScrollsSideways";

} // namespace host
