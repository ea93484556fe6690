#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace cubemodel {
class clsCube;
}
namespace olap {
class OlapStore;
}

namespace cubereports {

// What a report pass reads of each database once and asks many times: a list of its objects, the
// cubes by name. Each value is made at the first question about its database; the structure of a
// connected server does not change.
template <class Value>
class PerDatabase {
public:
    template <class Make>
    const Value& of(const olap::OlapStore& database, Make&& make)
    {
        auto found = values_.find(&database);
        if (found == values_.end())
            found = values_.emplace(&database, make(database)).first;
        return found->second;
    }
    // Forgets what was read, for a new pass.
    void clear() { values_.clear(); }

private:
    std::unordered_map<const olap::OlapStore*, Value> values_;
};

// The cubes of a database that carry an object of a given name (a dimension, a role), found for
// every name at once: a report asks for each object it lists, and walking every cube of the database
// each time would cost the square of the database's size.
class CubesByName {
public:
    using Cubes = std::vector<std::shared_ptr<olap::OlapStore>>;
    // The names of the objects of the kind looked for that a cube carries.
    using NamesOf = std::function<QStringList(const olap::OlapStore& cube)>;

    explicit CubesByName(NamesOf namesOf) : namesOf_(std::move(namesOf)) {}

    // The cubes of `database` (in its order, each once, temporary ones left out) that carry an object
    // named exactly `name` (letter case counts). The database's cubes are read at its first question.
    const Cubes& cubesWith(const olap::OlapStore& database, const QString& name);
    // Forgets what was read, for a new pass.
    void clear() { byDatabase_.clear(); }

private:
    QHash<QString, Cubes> read(const olap::OlapStore& database) const;

    NamesOf namesOf_;
    PerDatabase<QHash<QString, Cubes>> byDatabase_;
};

// The names of the objects of a list of the server, in its order.
template <class List>
QStringList namesIn(const List& list)
{
    QStringList names;
    for (const auto& item : list)
        names.append(item->Name());
    return names;
}

// A cube as the dimension and role pages list it: its name, size and last-processed date, or
// `notProcessed` (each report has its own text) for a cube never processed.
std::shared_ptr<cubemodel::clsCube> listedCube(const olap::OlapStore& cube, const QString& notProcessed);

} // namespace cubereports
