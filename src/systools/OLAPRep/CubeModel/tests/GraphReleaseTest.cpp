#include "cubemodel/CubeModel.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

using namespace cubemodel;

namespace {

// Watches every object of a graph, so that a test can tell whether all of them are gone.
class Watcher {
public:
    template <class T>
    std::shared_ptr<T> watch(std::shared_ptr<T> object)
    {
        watched_.push_back(object);
        return object;
    }

    int alive() const
    {
        int count = 0;
        for (const auto& w : watched_)
            count += w.expired() ? 0 : 1;
        return count;
    }

    int size() const { return int(watched_.size()); }

private:
    std::vector<std::weak_ptr<void>> watched_;
};

// A cube the way the cube report fills it, with a dimension that lists a separate cube object among
// the cubes that use it, and a role with users and the cubes that carry it.
std::shared_ptr<clsCube> fullCube(Watcher& w, const QString& name)
{
    const auto cube = w.watch(clsCube::create());
    cube->setCubeName(name);

    const auto role = w.watch(clsRole::create());
    role->setRoleName(QStringLiteral("Readers"));
    w.watch(role->Users())->Add(w.watch(clsUser::create()));
    const auto carrier = w.watch(clsCube::create());
    carrier->setCubeName(QStringLiteral("Budget"));
    w.watch(role->CubesInRole())->Add(carrier);
    w.watch(cube->Roles())->Add(role);

    w.watch(cube->CalcMembers())->Add(w.watch(clsCalcMember::create()));
    w.watch(cube->Measures())->Add(w.watch(clsMeasure::create()));
    w.watch(cube->Partitions())->Add(w.watch(clsPartition::create()));

    const auto dimension = w.watch(clsDimension::create());
    const auto level = w.watch(clsLevel::create());
    w.watch(level->MemberProperties())->Add(w.watch(clsMemberProperty::create()));
    w.watch(dimension->Levels())->Add(level);
    w.watch(dimension->Levels())->Add(level); // the same level twice
    const auto user = w.watch(clsCube::create());
    w.watch(user->Measures()); // a child collection made by reading only
    w.watch(dimension->CubesInDimensions())->Add(user);
    w.watch(cube->Dimensions())->Add(dimension);
    return cube;
}

TEST(GraphRelease, ReleasingTheRootFreesEveryObject)
{
    Watcher w;
    auto cubes = w.watch(Cubes::create());
    cubes->Add(fullCube(w, QStringLiteral("Sales")));
    cubes->Add(fullCube(w, QStringLiteral("Stock")));
    ASSERT_EQ(w.alive(), w.size());

    cubes.reset();
    EXPECT_EQ(w.alive(), 0);
}

TEST(GraphRelease, AnObjectHeldElsewhereOutlivesTheRootButNothingElseDoes)
{
    Watcher w;
    auto roots = w.watch(Dimensions::create());
    auto cube = fullCube(w, QStringLiteral("Sales"));
    std::shared_ptr<clsDimension> kept = cube->Dimensions()->Item(1);
    roots->Add(kept);
    const std::weak_ptr<clsLevel> level = kept->Levels()->Item(1);

    roots.reset();
    EXPECT_FALSE(level.expired());
    kept.reset();
    EXPECT_FALSE(level.expired()); // still reachable from the cube

    // Only the cube itself is still held from outside; releasing it frees all.
    cube.reset();
    EXPECT_EQ(w.alive(), 0);
}

// Records when an object goes, to tell the order in which a cube lets its collections go.
std::shared_ptr<void> goneMarker(QStringList& log, const QString& name)
{
    return std::shared_ptr<void>(new int(0), [&log, name](void* p) {
        log.append(name);
        delete static_cast<int*>(p);
    });
}

TEST(GraphRelease, ACubeLetsItsRolesGoBeforeItsDimensions)
{
    QStringList gone;
    auto cube = clsCube::create();
    // The dimensions are read first, so the order cannot come from the order of reading.
    {
        const auto dimension = clsDimension::create();
        cube->Dimensions()->Add(dimension);
        const auto usingCube = clsCube::create();
        dimension->CubesInDimensions()->Add(usingCube);
        const auto innerRole = clsRole::create();
        usingCube->Roles()->Add(innerRole);
        innerRole->setRoleDescriptionRef(goneMarker(gone, QStringLiteral("Dimensions")));

        const auto role = clsRole::create();
        cube->Roles()->Add(role);
        role->setRoleDescriptionRef(goneMarker(gone, QStringLiteral("Roles")));
    }
    ASSERT_TRUE(gone.isEmpty());

    cube.reset();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("Roles"), QStringLiteral("Dimensions")}));
}

} // namespace
