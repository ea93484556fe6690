/*
 * Maps each name that a database's reported cubes carry to the cubes carrying it, and answers
 * lookups by name. read builds the table for one database. cubesWith gets that table from
 * byDatabase_, handing read over as its builder. listedCube turns one cube into a clsCube entry
 * with its name, size and date.
 */
#include "cubereports/CubesByName.h"

#include "cubereports/FuncModule.h"
#include "cubereports/RegionalText.h"
#include "cubemodel/CubeModel.h"
#include "olap/OlapStore.h"

namespace cubereports {

QHash<QString, CubesByName::Cubes> CubesByName::read(const olap::OlapStore& database) const
{
    QHash<QString, Cubes> byName;
    for (const auto& cube : database.ChildStores()) {
        // Temporary cubes are no part of any report.
        if (!IsReported(*cube))
            continue;
        for (const QString& carried : namesOf_(*cube)) {
            Cubes& cubes = byName[carried];
            // Cubes are visited one at a time, so a cube's entries are last in their lists while
            // it is being read; checking only the last entry is enough to keep a name that
            // namesOf_ repeats from listing the cube twice.
            if (cubes.empty() || cubes.back() != cube)  // a cube is listed once for a name
                cubes.push_back(cube);
        }
    }
    return byName;
}

const CubesByName::Cubes& CubesByName::cubesWith(const olap::OlapStore& database, const QString& name)
{
    const QHash<QString, Cubes>& byName =
        byDatabase_.of(database, [this](const olap::OlapStore& store) { return read(store); });
    // A name that no cube carries gets this shared empty list, so the returned reference stays
    // valid.
    static const Cubes none;
    const auto found = byName.constFind(name);
    return found == byName.constEnd() ? none : found.value();
}

std::shared_ptr<cubemodel::clsCube> listedCube(const olap::OlapStore& cube, const QString& notProcessed)
{
    auto listed = cubemodel::clsCube::create();
    listed->setCubeName(cube.Name());
    listed->setCubeSize(SizeInMB(cube));
    listed->setCubeDate(cube.ProcessState() != 0 ? regionalDateTimeText(cube.LastProcessed()) : notProcessed);
    return listed;
}

} // namespace cubereports
