/*
 * Shows the scripts of one bound comparison side as a two-column list of schema and script, and
 * remembers the row the user selects as a joined key. RefreshImage goes through ReloadList and
 * FillList, which ask the bound DiffEnvironment for its keys, split each one and add a row per key
 * through AddScriptRow; AddScriptRow refuses a key already in rowKeys_. Each selection change
 * copies the selected row's key into SelectedKey, and schema() and script() split that key again,
 * throwing when nothing is picked. Header clicks flip the sort order and re-sort, and once a
 * header has been clicked every reload puts the rows back in that order.
 */
#include "ScriptList.h"

#include "Core.h"
#include "DiffEnvironment.h"
#include "FormMetrics.h"

#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/Error.h"
#include "host/FormFit.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace {

// The widget's design size in twips, which the constructor converts to pixels when it resizes
// itself.
constexpr int DesignWidth = 6300;
constexpr int DesignHeight = 2220;
// The role under which each row keeps its joined key in column 0; the selection handler reads the
// key back from there.
constexpr int KeyRole = Qt::UserRole;

// What the list raises when a row's key is there already, and when nothing is picked.
constexpr std::uint32_t KeyNotUnique = 35602;
constexpr std::uint32_t NothingPicked = 9;

} // namespace

ScriptList::ScriptList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScriptList"));
    setFont(formFont());
    lblScripts = new QLabel(this);
    lblScripts->setObjectName(QStringLiteral("lblScripts"));
    // Geometry is given in twips like the design size: the caption sits on top and the list starts
    // 360 twips down, with the same left edge and width.
    lblScripts->setGeometry(twipsRect(120, 0, 6135, 255));
    lstScripts = new QTreeWidget(this);
    lstScripts->setObjectName(QStringLiteral("lstScripts"));
    lstScripts->setGeometry(twipsRect(120, 360, 6135, 1815));
    // With the list as buddy, a mnemonic in the caption set through setLabel moves the focus to
    // the list.
    lblScripts->setBuddy(lstScripts);
    resize(host::twipsToPixels(DesignWidth), host::twipsToPixels(DesignHeight));

    // Runs only after the list's geometry is set, because SetupColumns divides the list's current
    // width between its two columns.
    SetupColumns();

    // The list is sorted before HeaderClick is emitted, so a receiver of the signal already sees
    // the new order.
    connect(lstScripts->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        ColumnClick(column);
        emit HeaderClick(column);
    });
    connect(lstScripts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { emit ItemClick(item); });
    // The script compared is always the one the list shows selected, picked by a click (which
    // selects its row before it is reported) or by a key that moves the selection.
    connect(lstScripts, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = lstScripts->selectedItems();
        // Only a non-empty selection updates the key. Clearing the selection leaves SelectedKey as
        // it was, which is why ReloadList clears the key itself.
        if (!selected.isEmpty())
            SelectedKey = selected.constFirst()->data(0, KeyRole).toString();
    });
}

void ScriptList::SetupColumns()
{
    lstScripts->setRootIsDecorated(false);
    lstScripts->setItemsExpandable(false);
    lstScripts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstScripts->setSelectionMode(QAbstractItemView::SingleSelection);
    lstScripts->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view does not sort by itself: ColumnClick sorts explicitly, and FillList applies the
    // last sort again after a reload.
    lstScripts->setSortingEnabled(false);
    lstScripts->header()->setSectionsClickable(true);
    // Schema and script names can be long: each column takes its longest, and the list scrolls
    // sideways to them.
    host::scrollSideways(lstScripts);
    lstScripts->setColumnCount(2);
    lstScripts->setHeaderLabels({QStringLiteral("Schema"), QStringLiteral("Script")});
    // The width goes through twips. For a list about 6135 twips wide, column 0 gets int(1840.5) =
    // 1840 twips and column 1 gets int(4294.5) - 700 = 3594 twips.
    const int listWidth = host::pixelsToTwips(lstScripts->width());
    lstScripts->setColumnWidth(0, host::twipsToPixels(int(listWidth * 0.3)));
    lstScripts->setColumnWidth(1, host::twipsToPixels(int(listWidth * 0.7) - 700));
    lstScripts->clear();
    // rowKeys_ is emptied together with the rows, because it is the set AddScriptRow checks for
    // duplicates.
    rowKeys_.clear();
}

void ScriptList::BindTo(DiffEnvironment* side)
{
    // The side's changes are not followed here: the list is read again only when the wizard asks.
    mEnv = side;
}

void ScriptList::setLabel(const QString& caption)
{
    lblScripts->setText(caption);
}

QString ScriptList::keyPart(int index) const
{
    // An empty key yields no parts, so schema() and script() both throw NothingPicked. A key that
    // splits into no more parts than the index also throws, e.g. index 1 on a key holding only one
    // part.
    const QStringList parts = SelectedKey.isEmpty() ? QStringList() : SplitKey(SelectedKey);
    if (index >= parts.size())
        throw host::Error(NothingPicked, QStringLiteral("No script is selected"), QStringLiteral("ScriptList"));
    return parts.at(index);
}

QString ScriptList::schema() const
{
    return keyPart(0);
}

QString ScriptList::script() const
{
    return keyPart(1);
}

void ScriptList::RefreshImage()
{
    ReloadList();
}

void ScriptList::ReloadList()
{
    {
        // The inner scope ends the busy cursor before any error box below is shown.
        host::BusyCursor busy;
        FillList();
    }
    // The list can be empty because the side has no scripts, because no side is bound, or because
    // FillList already reported an error. In each case this message is shown and the operation
    // state goes back to idle.
    if (lstScripts->topLevelItemCount() == 0) {
        const QString side = mEnv ? mEnv->Description() : QString();
        ShowError(QStringLiteral("No scripts found in \r\n") + side);
        setOperationState(StateIdle);
    }
    // A reload always ends with nothing picked, so SettingsOK stays false until the user selects a
    // row again.
    SelectedKey.clear();
    lstScripts->clearSelection();
    lstScripts->setCurrentItem(nullptr);
}

void ScriptList::FillList()
{
    // The list is cleared first, so a failed read or an unbound side leaves it empty instead of
    // holding stale rows.
    lstScripts->clear();
    rowKeys_.clear();
    host::BusyCursor busy;
    try {
        if (!mEnv)
            return;
        const NumberedList keys = mEnv->getScriptList();
        for (const QString& key : keys.items()) {
            const QStringList parts = SplitKey(key);
            // value() gives an empty string for a missing part, so a key that splits into one part
            // becomes a row with an empty script column.
            AddScriptRow(parts.value(0), parts.value(1));
        }
        host::fitColumnsToValues(lstScripts);
    } catch (const host::Error& error) {
        ShowError(error.description());
    }
    // Once a header click has shown the sort indicator, the fresh rows are sorted by the same
    // column and in the same order.
    if (lstScripts->header()->isSortIndicatorShown())
        lstScripts->sortItems(lstScripts->header()->sortIndicatorSection(), sortOrder_);
}

void ScriptList::AddScriptRow(const QString& schema, const QString& script)
{
    // The key is rebuilt with JoinKey from the split parts. This stored key, and not the row
    // texts, is what the selection handler copies into SelectedKey.
    const QString key = JoinKey({schema, script});
    if (rowKeys_.contains(key))
        throw host::Error(KeyNotUnique, QStringLiteral("Key is not unique in collection"), QStringLiteral("ScriptList"));
    rowKeys_.insert(key);
    auto* row = new QTreeWidgetItem(lstScripts, {schema, script});
    row->setData(0, KeyRole, key);
}

void ScriptList::ColumnClick(int column)
{
    // Every click turns the order round, whichever column it sorts.
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lstScripts->header()->setSortIndicatorShown(true);
    lstScripts->header()->setSortIndicator(column, sortOrder_);
    lstScripts->sortItems(column, sortOrder_);
}
