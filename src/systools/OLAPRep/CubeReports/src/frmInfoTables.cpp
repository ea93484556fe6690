// The selection dialog's tables: filling the list and the tree from them, reading them back after
// Report, and the check boxes kept in the per-user settings.
#include "cubereports/frmInfo.h"

#include "cubereports/ReportSettings.h"
#include "host/Environment.h"

#include <QCheckBox>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace cubereports {

namespace {

// Tree nodes carry their row's key in this role; nodeByKey searches it.
constexpr int KeyRole = Qt::UserRole;
// The marks written to the settings for a checked and an unchecked box.
const QString Checked = QStringLiteral("X");
const QString Unchecked = QStringLiteral(" ");
const QString IndexKey = QStringLiteral("ReportPageWithIndex");

// The list sorts by a column's text, without regard to letter case.
class ListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compares by the tree's current sort column, or column 0 for an item not in a tree, so Stock
    // and stock sort as equals.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// Any value other than right or centre gives left alignment.
Qt::Alignment alignmentOf(int align)
{
    switch (align) {
    case AlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    case AlignCentre: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

Qt::CheckState checkState(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Only a table handed in here is listed; without one the list gets its headers and no rows.
void frmInfo::SetFirstTab(const ListTable& aFirstTab)
{
    firstTab_ = aFirstTab;
    hasFirstTab_ = true;
}

// The argument is left untouched when no table was ever set.
void frmInfo::GetFirstTab(ListTable& aFirstTab) const
{
    if (hasFirstTab_)
        aFirstTab = firstTab_;
}

void frmInfo::SetSecondTab(const TreeTable& aSecondTab)
{
    secondTab_ = aSecondTab;
    hasSecondTab_ = true;
}

void frmInfo::GetSecondTab(TreeTable& aSecondTab) const
{
    if (hasSecondTab_)
        aSecondTab = secondTab_;
}

void frmInfo::setColumnHeaders(const QStringList& aColHead)
{
    colHead_ = aColHead;
}

void frmInfo::setColumnAlign(const QList<int>& aColAlign)
{
    colAlign_ = aColAlign;
}

void frmInfo::setColumnWidth(const QList<int>& aColWidth)
{
    colWidth_ = aColWidth;
}

void frmInfo::fillList()
{
    // Forgetting the sort column means the next header click starts ascending.
    sortColumn_ = -1;
    lstCubes->clear();
    const int columns = int(colHead_.size());
    lstCubes->setColumnCount(columns);
    QList<Qt::Alignment> alignments;
    for (int i = 0; i < columns; ++i) {
        // The first column is always left-aligned, whatever the report asks.
        const Qt::Alignment alignment = alignmentOf(i == 0 ? AlignLeft : colAlign_.value(i, AlignLeft));
        alignments.append(alignment);
        lstCubes->headerItem()->setText(i, colHead_.at(i));
        lstCubes->headerItem()->setTextAlignment(i, alignment);
        lstCubes->setColumnWidth(i, host::twipsToPixels(colWidth_.value(i, 0)));
    }
    if (!hasFirstTab_)
        return;

    // An object is listed once: a second row for the same database and object ends the list there.
    QSet<QString> keys;
    QList<QTreeWidgetItem*> items;
    for (const ListRow& row : firstTab_) {
        // Case-folded, so names differing only in case count as the same object, and joined with a
        // NUL so that database ab with object c differs from database a with object bc.
        const QString key = row.database.toCaseFolded() + QChar(0) + row.object.toCaseFolded();
        if (keys.contains(key))
            break;
        keys.insert(key);
        auto* item = new ListItem;
        item->setText(0, row.database);
        item->setText(1, row.object);
        item->setText(2, row.third);
        item->setText(3, row.fourth);
        for (int i = 0; i < columns; ++i)
            item->setTextAlignment(i, alignments.at(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A row without a checked value starts unchecked.
        item->setCheckState(0, checkState(row.checked.value_or(false)));
        items.append(item);
    }
    lstCubes->addTopLevelItems(items);
    fitColumns();
}

void frmInfo::fillTree()
{
    // Raised so the check states set while filling do not run the parent and child rule.
    ++quiet_;
    tvInformation->clear();
    if (hasSecondTab_) {
        for (const TreeRow& row : secondTab_) {
            // A key given twice or a parent not (yet) in the tree ends the filling here.
            if (nodeByKey(row.key))
                break;
            QTreeWidgetItem* node = nullptr;
            // An empty parent key makes a top-level section.
            if (row.parentKey.isEmpty()) {
                node = new QTreeWidgetItem(tvInformation);
            } else {
                QTreeWidgetItem* parent = nodeByKey(row.parentKey);
                if (!parent)
                    break;
                node = new QTreeWidgetItem(parent);
            }
            node->setText(0, row.caption);
            node->setData(0, KeyRole, row.key);
            // Automatic tristate is taken off so Qt does not derive a parent's state from its
            // children; the dialog's own rule handles that relation instead.
            node->setFlags((node->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            node->setCheckState(0, checkState(row.checked.value_or(false)));
            // Expanded at once; the collapse handler keeps it open.
            node->setExpanded(true);
            tvInformation->scrollToItem(node);
        }
    }
    --quiet_;
}

void frmInfo::readTablesBack()
{
    // The list table comes back in the list's display order.
    const int items = lstCubes->topLevelItemCount();
    // Rows go back by position: the item shown i-th overwrites row i. If the user sorted so that
    // row B shows above row A, row 0 becomes B. Rows past the listed count, as after a duplicate
    // ended the list, stay as they were.
    for (int position = 0; position < items && std::size_t(position) < firstTab_.size(); ++position) {
        const QTreeWidgetItem* item = lstCubes->topLevelItem(position);
        ListRow& row = firstTab_[std::size_t(position)];
        row.database = item->text(0);
        row.object = item->text(1);
        row.third = item->text(2);
        row.fourth = item->text(3);
        row.checked = item->checkState(0) == Qt::Checked;
    }
    for (TreeRow& row : secondTab_) {
        const QTreeWidgetItem* node = nodeByKey(row.key);
        // Only rows that had a checked value and still have a node get one back.
        if (node && row.checked.has_value())
            row.checked = node->checkState(0) == Qt::Checked;
    }
}

void frmInfo::setAllChecks(bool checked)
{
    ++quiet_;
    // Tab 1 is the Information tree; on the list tab the list's rows change.
    if (tabInfo->currentIndex() == 1) {
        for (QTreeWidgetItemIterator it(tvInformation); *it; ++it)
            (*it)->setCheckState(0, checkState(checked));
    } else {
        for (int i = 0; i < lstCubes->topLevelItemCount(); ++i)
            lstCubes->topLevelItem(i)->setCheckState(0, checkState(checked));
    }
    --quiet_;
}

// Walks every node in depth-first order and returns the first with the key, or null.
QTreeWidgetItem* frmInfo::nodeByKey(const QString& key) const
{
    for (QTreeWidgetItemIterator it(tvInformation); *it; ++it)
        if ((*it)->data(0, KeyRole).toString() == key)
            return *it;
    return nullptr;
}

// Names a node by its captions: a top-level Measures node gives Root_Measures, and a node under it
// gives Measures_ followed by its own caption. Only the direct parent counts.
QString frmInfo::settingsKey(const QTreeWidgetItem* node)
{
    if (const QTreeWidgetItem* parent = node->parent())
        return parent->text(0) + u'_' + node->text(0);
    return QStringLiteral("Root_") + node->text(0);
}

void frmInfo::LoadCheckedItems(const QString& strRegSection)
{
    ensureLoaded();
    // The settings file is read once for all the entries: a reading per entry would cost the more,
    // the more entries the file holds.
    QList<QTreeWidgetItem*> items;
    QList<QPair<QString, QString>> keys;
    for (QTreeWidgetItemIterator it(tvInformation); *it; ++it) {
        items.append(*it);
        // Sections default to checked, list rows and the index box to unchecked.
        keys.append({settingsKey(*it), Checked});
    }
    for (int i = 0; i < lstCubes->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstCubes->topLevelItem(i);
        items.append(item);
        keys.append({item->text(0) + u'_' + item->text(1), Unchecked});
    }
    keys.append({IndexKey, Unchecked});
    // The result lines up with keys: entry i belongs to items[i], and the last entry is the index
    // box's.
    const QStringList stored = settings::selections(strRegSection, keys);
    // Restored states must not run the parent and child rule.
    ++quiet_;
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setCheckState(0, checkState(stored[i] == Checked));
    chkIndex->setChecked(stored.last() == Checked);
    --quiet_;
}

// Writes the same keys in the same order as LoadCheckedItems reads them.
void frmInfo::SaveCheckedItems(const QString& strRegSection)
{
    ensureLoaded();
    auto mark = [](bool checked) { return checked ? Checked : Unchecked; };
    QList<QPair<QString, QString>> selections;
    for (QTreeWidgetItemIterator it(tvInformation); *it; ++it)
        selections.append({settingsKey(*it), mark((*it)->checkState(0) == Qt::Checked)});
    for (int i = 0; i < lstCubes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstCubes->topLevelItem(i);
        selections.append({item->text(0) + u'_' + item->text(1), mark(item->checkState(0) == Qt::Checked)});
    }
    selections.append({IndexKey, mark(chkIndex->isChecked())});
    settings::setSelections(strRegSection, selections);
}

} // namespace cubereports
