#pragma once

class QAbstractItemView;

namespace host {

// Gives the view's in-place editors (a row's text edited where it stands) the look of an editor:
// a framed text box filled with the text box colour, at least as high as its text needs, over the
// row it edits. Without it the editor of a list row has no frame and the row's own colours, and
// cannot be told from the row, so that a key meant for the list (Delete) edits the text instead.
void useVisibleItemEditors(QAbstractItemView* view);

} // namespace host
