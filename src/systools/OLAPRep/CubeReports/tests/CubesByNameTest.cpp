#include "ReportFixture.h"

#include "cubereports/CubesByName.h"
#include "olap/Olap.h"

using namespace cubereports;

namespace {

QStringList namesOf(const CubesByName::Cubes& cubes)
{
    QStringList names;
    for (const auto& cube : cubes)
        names << cube->Name();
    return names;
}

// The fixture server: "Retail & Co" with the cubes "Sales <EU>" (dimensions Time, Store and its
// private Pay; roles Readers and Managers) and "Stock" (Store; role READERS); "Café" with one cube.
class CubesByNameTest : public reportstest::ReportTest {
protected:
    CubesByNameTest()
    {
        server->Connect(QStringLiteral("olapsrv"));
        retail = server->ChildStores().Item(QStringLiteral("Retail & Co"));
        cafe = server->ChildStores().Item(QStringLiteral("Café"));
    }

    std::shared_ptr<olap::OlapServer> server = std::make_shared<olap::OlapServer>();
    std::shared_ptr<olap::OlapStore> retail;
    std::shared_ptr<olap::OlapStore> cafe;
};

TEST_F(CubesByNameTest, CubesInTheDatabasesOrderThatCarryExactlyTheName)
{
    int cubesRead = 0;
    CubesByName byDimension([&](const olap::OlapStore& cube) {
        ++cubesRead;
        return namesIn(cube.Dimensions());
    });
    const struct {
        std::shared_ptr<olap::OlapStore>& database;
        const char* name;
        QStringList cubes;
    } cases[] = {
        {retail, "Store", {QStringLiteral("Sales <EU>"), QStringLiteral("Stock")}},
        {retail, "Time", {QStringLiteral("Sales <EU>")}},
        {retail, "Sales <EU>^Pay", {QStringLiteral("Sales <EU>")}},
        {retail, "store", {}},  // letter case counts
        {retail, "Store Type", {}},
        {cafe, "Région", {QStringLiteral("Kaffee & Kuchen")}},
        {cafe, "Store", {}},  // each database answers for its own cubes
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(byDimension.cubesWith(*c.database, QString::fromUtf8(c.name))), c.cubes) << c.name;
    // Each cube is read once, however many names are asked for.
    EXPECT_EQ(cubesRead, 3);

    byDimension.clear();
    EXPECT_EQ(namesOf(byDimension.cubesWith(*retail, QStringLiteral("Time"))), QStringList{QStringLiteral("Sales <EU>")});
    EXPECT_EQ(cubesRead, 5);
}

TEST_F(CubesByNameTest, ACubeIsListedOnceForANameItCarriesTwice)
{
    CubesByName byRole([](const olap::OlapStore& cube) { return namesIn(cube.Roles()) + namesIn(cube.Roles()); });
    EXPECT_EQ(namesOf(byRole.cubesWith(*retail, QStringLiteral("Readers"))), QStringList{QStringLiteral("Sales <EU>")});
    EXPECT_EQ(namesOf(byRole.cubesWith(*retail, QStringLiteral("READERS"))), QStringList{QStringLiteral("Stock")});
}

} // namespace
