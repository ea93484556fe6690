/*
 * Decides which cubes, shared dimensions and virtual cubes of an OLAP database go into the export.
 * The list functions walk the database's stores and dimensions, and the predicates test each one
 * against a SelectedNames set built from the user's selection. A virtual dimension or virtual cube
 * counts only when every source it draws on is selected. Store collections are indexed from 1.
 */
#include "cubedefwriter/SelectionRules.h"

#include "cubedefwriter/NameMapping.h"

namespace tqd {

SelectedNames::SelectedNames(const CubeSelection& cubes)
{
    for (const auto& cube : cubes)
        selected_.add(cube);
}

SelectedNames::SelectedNames(const DimensionSelection& dimensions)
{
    // Dimensions are keyed by their "name" property value, the same text DimensionName gives.
    for (const auto& dimension : dimensions)
        selected_.add(dimension, DimensionName(*dimension));
}

bool IsRegularCube(const olap::OlapCube& cube)
{
    // Regular means SubType 0 and not temporary; VirtualCubesOfSelection takes SubType 1 as
    // virtual.
    return cube.SubType() == 0 && !cube.IsTemporary();
}

CubeSelection ListRegularCubes(const olap::OlapDatabase& database)
{
    CubeSelection cubes;
    const auto stores = database.ChildStores();
    for (int i = 1; i <= stores.Count(); ++i) {
        // Every child store is treated as a cube here.
        auto cube = olap::as<olap::OlapCube>(stores.Item(i));
        if (IsRegularCube(*cube))
            cubes.push_back(cube);
    }
    return cubes;
}

QStringList ListSharedDimensions(const olap::OlapDatabase& database)
{
    QStringList names;
    for (const auto& dimension : database.Dimensions())
        if (dimension->IsShared())
            names.append(dimension->Name());
    return names;
}

DimensionSelection SharedDimensionsOfCubes(const olap::OlapDatabase& database, const CubeSelection& cubes)
{
    DimensionSelection collected;
    olap::ByExactName<olap::OlapDimension> collectedByName;
    const auto databaseDimensions = database.Dimensions();
    for (const auto& cube : cubes) {
        for (const auto& cubeDimension : cube->Dimensions()) {
            if (!olap::as<olap::OlapCubeDimension>(cubeDimension)->IsShared())
                continue;
            auto dimension = databaseDimensions.Item(cubeDimension->Name());
            // add succeeds only for a name not collected yet, so a dimension shared by several
            // cubes is listed once, at its first cube.
            if (collectedByName.add(dimension, DimensionName(*dimension)))
                collected.push_back(dimension);
        }
    }
    return collected;
}

bool DimensionIsShared(const olap::OlapDimension& dimension)
{
    return dimension.valueByName(QStringLiteral("IsShared")).toBool();
}

bool DimensionIsTemporary(const olap::OlapDimension& dimension)
{
    return dimension.valueByName(QStringLiteral("IsTemporary")).toBool();
}

QString DimensionName(const olap::OlapDimension& dimension)
{
    return dimension.valueByName(QStringLiteral("name")).toString();
}

bool IsVirtualDimension(const olap::OlapDimension& dimension)
{
    const auto levels = dimension.Levels();
    if (levels.Count() == 0)
        return false;
    // With two or more levels the second one decides, otherwise the only one; a level of SubType 1
    // makes the dimension virtual, and no levels means not virtual.
    return levels.Item(levels.Count() >= 2 ? 2 : 1)->SubType() == 1;
}

bool DimensionNameSelected(const QString& name, const SelectedNames& selected)
{
    return selected.contains(name);
}

bool VirtualDimensionSelected(const olap::OlapDimension& dimension, const SelectedNames& selected)
{
    if (!IsVirtualDimension(dimension))
        return true;
    bool result = true;
    for (const auto& level : dimension.Levels()) {
        // Levels whose key column names no bracketed object are skipped; after a miss the loop
        // goes on without changing the result again.
        const QString source = getFirstObjectOfQuery(level->MemberKeyColumn());
        if (!source.isEmpty() && !DimensionNameSelected(source, selected))
            result = false;
    }
    return result;
}

bool CubeNameSelected(const olap::OlapStore& cube, const SelectedNames& selected)
{
    return selected.contains(cube.Name());
}

bool AllSourceCubesSelected(const olap::OlapStore& virtualCube, const SelectedNames& selected)
{
    bool result = true;
    // A virtual cube with no child stores counts as fully selected.
    for (const auto& source : virtualCube.ChildStores())
        if (!CubeNameSelected(*olap::as<olap::OlapCube>(source), selected))
            result = false;
    return result;
}

bool BelongsToSharedDimensions(const olap::OlapDimension& dimension)
{
    // Non-virtual shared dimensions pass without a selection check; virtual ones must also have
    // every source dimension selected.
    return DimensionIsShared(dimension) && !DimensionIsTemporary(dimension) && !IsVirtualDimension(dimension);
}

bool BelongsToVirtualDimensions(const olap::OlapDimension& dimension, const SelectedNames& selected)
{
    return DimensionIsShared(dimension) && !DimensionIsTemporary(dimension) && IsVirtualDimension(dimension) &&
           VirtualDimensionSelected(dimension, selected);
}

std::vector<std::shared_ptr<olap::OlapStore>> VirtualCubesOfSelection(const olap::OlapDatabase& database,
                                                                      const CubeSelection& selected)
{
    std::vector<std::shared_ptr<olap::OlapStore>> cubes;
    const SelectedNames names(selected);
    const auto stores = database.ChildStores();
    for (int i = 1; i <= stores.Count(); ++i) {
        auto store = stores.Item(i);
        // The && stops early, so sources are checked only for stores of SubType 1.
        if (olap::as<olap::OlapCube>(store)->SubType() == 1 && AllSourceCubesSelected(*store, names))
            cubes.push_back(store);
    }
    return cubes;
}

} // namespace tqd
