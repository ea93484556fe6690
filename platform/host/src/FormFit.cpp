#include "host/FormFit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace host {

void fitWidth(QWidget* widget)
{
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

void fitColumn(QTreeView* list, int column, int headerExtra)
{
    // The tree view hides the list's measure of a column; the item view's is the same one.
    int widest = static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column);
    if (!list->isHeaderHidden())
        widest = std::max(widest, list->header()->sectionSizeHint(column) + headerExtra);
    list->setColumnWidth(column, std::max(list->columnWidth(column), widest));
}

void fitListToColumns(QTreeView* list, int leastWidth)
{
    const int needed = list->header()->length() + 2 * list->frameWidth()
                       + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(leastWidth, needed));
}

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // The style's own mask character is a bullet; the forms show an asterisk.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace host
