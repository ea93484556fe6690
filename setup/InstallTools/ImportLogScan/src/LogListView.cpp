#include "importlogscan/LogListView.h"

#include "host/FormFit.h"

#include <QScrollBar>

namespace importlogscan {

LogListView::LogListView(QWidget* parent) : QListView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    host::scrollSideways(this);
    // Every row is the same size (the model says so), so that the view lays out millions of rows
    // without asking for each one.
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    setWordWrap(false);
}

int LogListView::topLine() const
{
    return verticalScrollBar()->value();
}

void LogListView::setTopLine(int row)
{
    // The scroll range is only right once rows that came in lately have been laid out.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

} // namespace importlogscan
