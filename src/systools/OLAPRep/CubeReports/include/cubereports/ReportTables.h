#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The tables a report hands to the selection dialog and reads back from it.
namespace cubereports {

// One object of the list: database, object name, two further column texts, and its check box.
// `checked` holds a value only when the report gave one; a row without one leaves the list item
// unchecked and the stored selections decide.
struct ListRow {
    QString database;
    QString object;
    QString third;
    QString fourth;
    std::optional<bool> checked;

    bool operator==(const ListRow&) const = default;
};

// Rows in list order; the first row is row 0.
using ListTable = std::vector<ListRow>;

// One report section of the tree: its key ("VYXKey" and the row number), caption, the key of its
// parent (empty for a top-level section; a parent comes before its children) and its check box.
struct TreeRow {
    QString key;
    QString caption;
    QString parentKey;
    std::optional<bool> checked;

    bool operator==(const TreeRow&) const = default;
};

// Section rows; row n (counting from 1, as the section enumerations do) is at index n - 1.
using TreeTable = std::vector<TreeRow>;

// The key of section row n.
inline QString treeKey(int row)
{
    return QStringLiteral("VYXKey") + QString::number(row);
}

// Whether section row n (counting from 1) is chosen: its check box holds True.
inline bool isChosen(const TreeTable& tree, int row)
{
    return row >= 1 && std::size_t(row) <= tree.size() && tree[std::size_t(row - 1)].checked.value_or(false);
}

// Alignments of a list column.
inline constexpr int AlignLeft = 0;
inline constexpr int AlignRight = 1;
inline constexpr int AlignCentre = 2;

// The list's columns: caption, alignment and width in twips, element i for column i.
struct ListColumns {
    QStringList headers;
    QList<int> aligns;
    QList<int> widths;
};

} // namespace cubereports
