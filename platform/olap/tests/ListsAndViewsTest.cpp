/*
 * Checks the rules of the object model's lists and views on the shop document. Lists give the same
 * objects by 1-based position, by name without regard to case, and by enumeration; a bad position
 * or absent name raises an error naming the list, except for custom properties. as<> turns a
 * general store, dimension or level into its kind-specific view and raises WrongKind on any
 * mismatch or null. Kinds that lack a member raise NotSupported. The Shop fixture keeps the
 * database and cube as plain OlapStore pointers, so tests convert with as<> to reach cube-only
 * members.
 */
#include "TestRepository.h"

using namespace olap;
using olap::test::TestRepository;

namespace {

// Only shop.json is written under "srv", so the shop database is reached by position 1 and the
// Sales cube by name.
class Shop : public ::testing::Test {
protected:
    void SetUp() override
    {
        repository.write(QStringLiteral("srv"), QStringLiteral("shop.json"), test::shopDocument());
        server = test::connectTo(QStringLiteral("srv"));
        shop = server->ChildStores().Item(1);
        sales = shop->ChildStores().Item(QStringLiteral("Sales"));
    }

    TestRepository repository;
    std::shared_ptr<OlapServer> server;
    std::shared_ptr<OlapStore> shop;
    std::shared_ptr<OlapStore> sales;
};

// Comparing get() checks identity, not equality. position is increased before use, so it runs 1,
// 2, 3 next to the enumeration. The upper-cased name checks that lookup ignores case.
TEST_F(Shop, ItemByPositionAndByNameGiveTheSameObjectsAsEnumeration)
{
    const auto cubes = shop->ChildStores();
    ASSERT_EQ(cubes.Count(), 3);
    int position = 0;
    for (const auto& cube : cubes) {
        ++position;
        EXPECT_EQ(cube.get(), cubes.Item(position).get());
        EXPECT_EQ(cube.get(), cubes.Item(cube->Name().toUpper()).get());
    }
    // Every call of a member gives the same objects.
    EXPECT_EQ(shop->ChildStores().Item(1).get(), sales.get());
}

TEST_F(Shop, PositionsOutsideTheListRaise)
{
    const auto cubes = shop->ChildStores();
    // 0 and -1 fall below the list and 4 is one past its 3 cubes. Each must give ItemOutOfRange
    // with a message stating the list and its size.
    for (int position : {0, -1, 4}) {
        const OlapError error = test::expectError(ErrorCode::ItemOutOfRange, [&] { cubes.Item(position); });
        EXPECT_TRUE(error.description().contains(QStringLiteral("the cubes of the database 'Shop' number 3")))
            << qPrintable(error.description());
        EXPECT_EQ(error.source(), QStringLiteral("OlapObjectList.Item"));
    }
}

TEST_F(Shop, AnAbsentNameRaisesAndNamesTheList)
{
    const OlapError error = test::expectError(ErrorCode::ItemNotFound, [&] { sales->Measures().Item(QStringLiteral("Profit")); });
    EXPECT_EQ(error.description(), QStringLiteral("'Profit' is not among the measures of the cube 'Sales'."));
    // The shared dimensions do not hold "Pay" on its own, since the cube's private dimension is
    // listed as "Sales^Pay". An empty name is also ItemNotFound rather than another code.
    test::expectError(ErrorCode::ItemNotFound, [&] { shop->Dimensions().Item(QStringLiteral("Pay")); });
    test::expectError(ErrorCode::ItemNotFound, [&] { shop->ChildStores().Item(QString()); });
}

// Each object converts to the view of its own kind. The wrong list crosses store kinds, crosses
// the database, cube and partition views of one dimension or level, treats a dimension as a store,
// and passes a null pointer. Every one must raise WrongKind rather than give null. SCOPED_TRACE(i)
// tells which entry failed.
TEST_F(Shop, ChecksEveryConversionBetweenViews)
{
    const auto partition = sales->ChildStores().Item(1);
    const auto aggregation = partition->ChildStores().Item(1);
    const auto databaseDimension = shop->Dimensions().Item(QStringLiteral("Store"));
    const auto cubeDimension = sales->Dimensions().Item(QStringLiteral("Store"));
    const auto partitionDimension = partition->Dimensions().Item(QStringLiteral("Store"));
    const auto databaseLevel = databaseDimension->Levels().Item(1);
    const auto cubeLevel = cubeDimension->Levels().Item(1);
    const auto partitionLevel = partitionDimension->Levels().Item(1);

    EXPECT_NO_THROW(as<OlapDatabase>(shop));
    EXPECT_NO_THROW(as<OlapCube>(sales));
    EXPECT_NO_THROW(as<OlapPartition>(partition));
    EXPECT_NO_THROW(as<OlapDatabaseDimension>(databaseDimension));
    EXPECT_NO_THROW(as<OlapCubeDimension>(cubeDimension));
    EXPECT_NO_THROW(as<OlapPartitionDimension>(partitionDimension));
    EXPECT_NO_THROW(as<OlapCubeLevel>(cubeLevel));
    EXPECT_NO_THROW(as<OlapPartitionLevel>(partitionLevel));
    EXPECT_NO_THROW(as<OlapCubeMeasure>(sales->Measures().Item(1)));

    const std::vector<std::function<void()>> wrong = {
        [&] { as<OlapCube>(shop); },
        [&] { as<OlapPartition>(sales); },
        [&] { as<OlapDatabase>(partition); },
        [&] { as<OlapCube>(aggregation); },
        [&] { as<OlapCubeDimension>(databaseDimension); },
        [&] { as<OlapDatabaseDimension>(cubeDimension); },
        [&] { as<OlapCubeDimension>(partitionDimension); },
        [&] { as<OlapCubeLevel>(databaseLevel); },
        [&] { as<OlapPartitionLevel>(cubeLevel); },
        [&] { as<OlapStore>(cubeDimension); },
        [&] { as<OlapCube>(std::shared_ptr<OlapStore>()); },
    };
    for (std::size_t i = 0; i < wrong.size(); ++i) {
        SCOPED_TRACE(i);
        test::expectError(ErrorCode::WrongKind, wrong[i]);
    }
    const OlapError error = test::expectError(ErrorCode::WrongKind, [&] { as<OlapPartition>(sales); });
    EXPECT_EQ(error.description(), QStringLiteral("The cube 'Sales' cannot be viewed as OlapPartition."));
}

// OlapStore offers every member for every kind of store, and a kind without one raises
// NotSupported from "OlapStore.<member>". Neither a database nor a partition can be processed.
TEST_F(Shop, MembersThatAKindOfStoreLacksRaise)
{
    const auto aggregation = sales->ChildStores().Item(1)->ChildStores().Item(1);
    const OlapError error = test::expectError(ErrorCode::NotSupported, [&] { shop->Measures(); });
    EXPECT_EQ(error.source(), QStringLiteral("OlapStore.Measures"));
    test::expectError(ErrorCode::NotSupported, [&] { aggregation->Dimensions(); });
    test::expectError(ErrorCode::NotSupported, [&] { shop->Process(ProcessFull); });
    test::expectError(ErrorCode::NotSupported, [&] { sales->ChildStores().Item(1)->Process(ProcessFull); });
}

// Unlike the other lists, custom properties give nullptr for an absent name instead of raising,
// though a position past the end still raises. Values keep their JSON kind, text, number or
// true/false, and a dimension with none gives an empty list and nullptr.
TEST_F(Shop, CustomPropertiesGiveNoObjectForAnAbsentName)
{
    const auto store = shop->Dimensions().Item(QStringLiteral("Store"));
    const auto properties = store->CustomProperties();
    ASSERT_EQ(properties.Count(), 3);
    EXPECT_EQ(properties.Item(QStringLiteral("schemalayout"))->Value(), QVariant(QStringLiteral("star")));
    EXPECT_EQ(properties.Item(QStringLiteral("Weight"))->Value().toInt(), 2);
    EXPECT_EQ(properties.Item(QStringLiteral("Wide"))->Value(), QVariant(true));
    EXPECT_EQ(properties.Item(2)->Name(), QStringLiteral("Weight"));
    EXPECT_EQ(properties.Item(QStringLiteral("Absent")), nullptr);
    test::expectError(ErrorCode::ItemOutOfRange, [&] { properties.Item(4); });

    EXPECT_EQ(as<OlapCube>(sales)->CustomProperties().Item(QStringLiteral("SchemaLayout"))->Value().toString(),
              QStringLiteral("snowflake"));
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Time"))->CustomProperties().Count(), 0);
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Time"))->CustomProperties().Item(QStringLiteral("SchemaLayout")),
              nullptr);
}

// One by-name read: the dimension, the member name passed to valueByName, and the value expected.
// An invalid QVariant stands for "no value".
struct ByName {
    const char* dimension;
    const char* member;
    QVariant expected;
};

// valueByName ignores the case of the member name. An empty member name, or a Description that
// Store does not carry, gives an invalid QVariant rather than an error. Checking isValid on its
// own keeps an invalid result apart from a valid false or empty one.
TEST_F(Shop, DimensionMembersCanBeReadByName)
{
    const ByName cases[] = {
        {"Store", "IsShared", true},
        {"Store", "isshared", true},
        {"Store", "ISTEMPORARY", false},
        {"Scratch", "IsTemporary", true},
        {"Sales^Pay", "IsShared", false},
        {"Sales^Pay", "name", QStringLiteral("Sales^Pay")},
        {"Store", "Name", QStringLiteral("Store")},
        {"Store", "Description", QVariant()},
        {"Store", "", QVariant()},
    };
    for (const ByName& c : cases) {
        SCOPED_TRACE(std::string(c.dimension) + "." + c.member);
        const auto dimension = shop->Dimensions().Item(QString::fromUtf8(c.dimension));
        const QVariant value = dimension->valueByName(QString::fromUtf8(c.member));
        EXPECT_EQ(value.isValid(), c.expected.isValid());
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(Shop, DataSourcesRolesAndParents)
{
    // Data source names match without regard to case. A permission key the role lacks gives empty
    // text.
    EXPECT_EQ(shop->DataSources().Item(QStringLiteral("dw"))->ConnectionString(),
              QStringLiteral("Provider=MSDASQL.1;Data Source=ShopDW"));
    const auto role = shop->Roles().Item(1);
    EXPECT_EQ(role->UserList(), QStringLiteral("SHOP\\ann;SHOP\\bob"));
    EXPECT_EQ(role->Permissions(QStringLiteral("access")), QStringLiteral("R"));
    EXPECT_TRUE(role->Permissions(QStringLiteral("Write")).isEmpty());
    // "Broken" is accepted at Connect, yet asking for its data source raises NoObject with a
    // message naming it. A private dimension with no source of its own reports the cube's, here
    // "DW".
    const OlapError error =
        test::expectError(ErrorCode::NoObject, [&] { shop->Dimensions().Item(QStringLiteral("Broken"))->DataSource(); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("'Broken'")));
    EXPECT_EQ(shop->Dimensions().Item(QStringLiteral("Sales^Pay"))->DataSource()->Name(), QStringLiteral("DW"));
    EXPECT_EQ(sales->Commands().Item(1)->Parent().get(), sales.get());
    EXPECT_EQ(sales->Parent().get(), shop.get());
    EXPECT_EQ(shop->Dimensions().Item(1)->Parent().get(), shop.get());
}

// After the test drops its last own references to the server and the database, the cube, its
// parent and a level fetched earlier must all still be readable.
TEST_F(Shop, ObjectsOutliveTheServerObject)
{
    const auto level = sales->Dimensions().Item(QStringLiteral("Time"))->Levels().Item(QStringLiteral("Year"));
    server.reset();
    shop.reset();
    EXPECT_EQ(sales->Parent()->Name(), QStringLiteral("Shop"));
    EXPECT_EQ(level->LevelType(), 20);
    EXPECT_EQ(sales->ProcessState(), 0);
}

} // namespace
