#pragma once

#include "olap/Olap.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Which cubes and dimensions of a database the export offers, and which of them the document
// holds for a given selection. The wizard and the writer share these rules.
namespace tqd {

using CubePtr = std::shared_ptr<olap::OlapCube>;
using DimensionPtr = std::shared_ptr<olap::OlapDimension>;
using CubeSelection = std::vector<CubePtr>;
using DimensionSelection = std::vector<DimensionPtr>;

// The cubes or dimensions of a selection by their exact names (letter case counts), made once to ask
// of many objects whether they are selected. A selection converts to it where one is expected.
class SelectedNames {
public:
    SelectedNames(const CubeSelection& cubes);          // NOLINT: converts on purpose
    SelectedNames(const DimensionSelection& dimensions); // NOLINT: converts on purpose
    bool contains(const QString& name) const { return selected_.contains(name); }

private:
    olap::ByExactName<olap::OlapObject> selected_;
};

// A cube the export can write: regular and not temporary.
bool IsRegularCube(const olap::OlapCube& cube);

// The regular cubes of the database, in the database's order.
CubeSelection ListRegularCubes(const olap::OlapDatabase& database);

// The names of the database's dimensions that are shared (virtual ones among them), in order.
QStringList ListSharedDimensions(const olap::OlapDatabase& database);

// The database dimensions of the shared dimensions that the cubes use, each once (by exact name),
// in the order in which the cubes and their dimensions first name them.
DimensionSelection SharedDimensionsOfCubes(const olap::OlapDatabase& database, const CubeSelection& cubes);

// The dimension's "IsShared", "IsTemporary" and "name", read by member name.
bool DimensionIsShared(const olap::OlapDimension& dimension);
bool DimensionIsTemporary(const olap::OlapDimension& dimension);
QString DimensionName(const olap::OlapDimension& dimension);

// A virtual dimension: the level that shows it (the second, or the first of a one-level
// dimension) has sub-type 1. A dimension without levels is not virtual.
bool IsVirtualDimension(const olap::OlapDimension& dimension);

// Some selected dimension has exactly this name.
bool DimensionNameSelected(const QString& name, const SelectedNames& selected);

// False only for a virtual dimension one of whose levels takes its members from a dimension that
// is not selected (the dimension named between the first brackets of the level's key column).
bool VirtualDimensionSelected(const olap::OlapDimension& dimension, const SelectedNames& selected);

// Some selected cube has exactly this cube's name.
bool CubeNameSelected(const olap::OlapStore& cube, const SelectedNames& selected);

// Every source cube of the virtual cube is selected; true for a virtual cube without sources.
bool AllSourceCubesSelected(const olap::OlapStore& virtualCube, const SelectedNames& selected);

// The shared dimensions the document lists in its library: selected, shared, not temporary and
// not virtual, in the order of the selection.
bool BelongsToSharedDimensions(const olap::OlapDimension& dimension);

// The virtual dimensions the document lists: shared, not temporary, virtual, and drawing only on
// selected dimensions, whether or not the virtual dimension itself was selected.
bool BelongsToVirtualDimensions(const olap::OlapDimension& dimension, const SelectedNames& selected);

// The virtual cubes of the database whose source cubes are all selected, in the database's order.
std::vector<std::shared_ptr<olap::OlapStore>> VirtualCubesOfSelection(const olap::OlapDatabase& database,
                                                                      const CubeSelection& selected);

} // namespace tqd
