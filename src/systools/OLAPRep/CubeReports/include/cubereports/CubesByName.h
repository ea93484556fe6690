#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace olap {
class OlapStore;
}

namespace cubereports {

// The cubes of a database that carry an object of a given name (a dimension, a role), found for
// every name at once: a report asks for each object it lists, and walking every cube of the database
// each time would cost the square of the database's size.
class CubesByName {
public:
    using Cubes = std::vector<std::shared_ptr<olap::OlapStore>>;
    // The names of the objects of the kind looked for that a cube carries.
    using NamesOf = std::function<QStringList(const olap::OlapStore& cube)>;

    explicit CubesByName(NamesOf namesOf) : namesOf_(std::move(namesOf)) {}

    // The cubes of `database` (in its order, each once) that carry an object named exactly `name`
    // (letter case counts). The database's cubes are read at its first question.
    const Cubes& cubesWith(const olap::OlapStore& database, const QString& name);
    // Forgets what was read, for a new pass.
    void clear() { byDatabase_.clear(); }

private:
    NamesOf namesOf_;
    std::unordered_map<const olap::OlapStore*, QHash<QString, Cubes>> byDatabase_;
};

} // namespace cubereports
