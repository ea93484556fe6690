#include "host/FormFit.h"

#include "host/ElidedText.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace host {

void fitWidth(QWidget* widget)
{
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

namespace {

void widenColumn(QTreeView* list, int column, int width)
{
    list->setColumnWidth(column, std::max(list->columnWidth(column), width));
}

} // namespace

int columnValuesWidth(const QTreeView* list, int column)
{
    // The tree view hides the list's measure of a column; the item view's is the same one.
    return static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column);
}

void fitColumn(QTreeView* list, int column, int headerExtra)
{
    int widest = columnValuesWidth(list, column);
    if (!list->isHeaderHidden())
        widest = std::max(widest, list->header()->sectionSizeHint(column) + headerExtra);
    widenColumn(list, column, widest);
}

void fitColumnToValues(QTreeView* list, int column)
{
    widenColumn(list, column, columnValuesWidth(list, column));
}

void fitColumnsToValues(QTreeView* list)
{
    for (int column = 0; column < list->model()->columnCount(); ++column)
        fitColumnToValues(list, column);
}

void fitListToColumns(QTreeView* list, int leastWidth)
{
    const int needed = list->header()->length() + 2 * list->frameWidth()
                       + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::max(leastWidth, needed));
}

void scrollSideways(QAbstractItemView* list)
{
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setProperty(scrollsSidewaysProperty, true);
    // A stretched last column keeps the width the list gives it; here it takes its values' width.
    if (auto* tree = qobject_cast<QTreeView*>(list))
        tree->header()->setStretchLastSection(false);
}

namespace {

// Follows a window's layout: each time the layout has set the window's minimum size, the height
// needed by wrapped texts at the minimum width is added. What it sets on each of those occasions
// changes only when the texts' room changes: a setter that asks for a new layout whatever it is
// given would keep the window laying itself out and painting for as long as it is open.
class MinimumSizeKeeper : public QObject {
public:
    explicit MinimumSizeKeeper(QWidget* window) : QObject(window), window_(window)
    {
        for (QTabBar* bar : window->findChildren<QTabBar*>()) {
            bar->setUsesScrollButtons(false);
            bar->setElideMode(Qt::ElideNone);
        }
        window->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The layout has handled the request before the window's filters see it.
        if (watched == window_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply()
    {
        QLayout* layout = window_->layout();
        if (!layout)
            return;
        layout->activate();
        const QSize least = layout->totalMinimumSize();
        int height = least.height();
        if (layout->hasHeightForWidth())
            height = std::max(height, layout->totalHeightForWidth(window_->minimumWidth()));
        if (window_->minimumHeight() != height)
            window_->setMinimumHeight(height);
    }

    QWidget* window_;
};

} // namespace

void keepTextsWholeAtMinimumSize(QWidget* window)
{
    new MinimumSizeKeeper(window);
}

void makePasswordBox(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    // The style's own mask character is a bullet; the forms show an asterisk.
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

} // namespace host
