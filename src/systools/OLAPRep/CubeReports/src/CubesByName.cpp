#include "cubereports/CubesByName.h"

#include "olap/OlapStore.h"

namespace cubereports {

const CubesByName::Cubes& CubesByName::cubesWith(const olap::OlapStore& database, const QString& name)
{
    auto known = byDatabase_.find(&database);
    if (known == byDatabase_.end()) {
        QHash<QString, Cubes> byName;
        for (const auto& cube : database.ChildStores()) {
            for (const QString& carried : namesOf_(*cube)) {
                Cubes& cubes = byName[carried];
                if (cubes.empty() || cubes.back() != cube)  // a cube is listed once for a name
                    cubes.push_back(cube);
            }
        }
        known = byDatabase_.emplace(&database, std::move(byName)).first;
    }
    static const Cubes none;
    const auto found = known->second.constFind(name);
    return found == known->second.constEnd() ? none : found.value();
}

} // namespace cubereports
