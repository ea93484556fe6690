#include "cubedefwriter/NameMapping.h"

#include "host/Error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tqd;

namespace {

ExportNames salesNames()
{
    ExportNames names;
    names.Add(QStringLiteral("Sales"), QStringLiteral("Sales812"));
    names.Add(QStringLiteral("Stock"), QStringLiteral("Stock"));
    names.Add(QStringLiteral("Cleared"), QString());
    return names;
}

void expectNoExportName(const std::function<void()>& call)
{
    try {
        call();
        ADD_FAILURE() << "no error was raised";
    } catch (const host::Error& error) {
        EXPECT_EQ(error.number(), NoExportNameNumber);
        EXPECT_TRUE(error.description().contains(QStringLiteral("has no export name")));
    }
}

} // namespace

TEST(ExportNames, KeysMatchWithoutRegardToCaseAndAddReplaces)
{
    ExportNames names = salesNames();
    EXPECT_EQ(names.Item(QStringLiteral("SALES")), QStringLiteral("Sales812"));
    EXPECT_EQ(names.Item(QStringLiteral("Cleared")), QString());
    names.Add(QStringLiteral("sales"), QStringLiteral("S2"));
    EXPECT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Item(QStringLiteral("Sales")), QStringLiteral("S2"));
    expectNoExportName([&] { names.Item(QStringLiteral("Budget")); });
}

TEST(NameMapping, FirstObjectOfQuery)
{
    const struct {
        const char* query;
        const char* object;
    } cases[] = {
        {"[Sales].[Amount]", "Sales"},  {"x[a]y[b]", "a"},      {"[]", ""},
        {"no brackets", ""},            {"[open only", ""},     {"close] only", ""},
        {"][reversed]", ""},            {"[Store & Region].[Store]", "Store & Region"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFirstObjectOfQuery(QString::fromUtf8(c.query)), QString::fromUtf8(c.object)) << c.query;
}

TEST(NameMapping, CubeNamesFollowTheirExportName)
{
    const ExportNames names = salesNames();
    const struct {
        const char* what;
        QString mapped;
        QString expected;
    } cases[] = {
        {"cube name", MapCubeName(QStringLiteral("sales"), names), QStringLiteral("Sales812")},
        {"cleared export name", MapCubeName(QStringLiteral("Cleared"), names), QString()},
        {"prefix equal to cube", MapCubeAggregationPrefix(QStringLiteral("Sales"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales812")},
        {"prefix differing in case", MapCubeAggregationPrefix(QStringLiteral("sales"), QStringLiteral("Sales"), names),
         QStringLiteral("sales")},
        {"private dimension", MapPrivateDimensionName(QStringLiteral("Sales^Region"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales812^Region")},
        {"private dimension of another name",
         MapPrivateDimensionName(QStringLiteral("Salesman^Region"), QStringLiteral("Sales"), names),
         QStringLiteral("Salesman^Region")},
        {"statement naming the cube at 15",
         MapCalculatedMemberStatement(QStringLiteral("CREATE MEMBER Sales.Measures.X AS '1'"), QStringLiteral("Sales"), names),
         QStringLiteral("CREATE MEMBER Sales812.Measures.X AS '1'")},
        {"statement with a bracket at 15",
         MapCalculatedMemberStatement(QStringLiteral("CREATE MEMBER [Sales].[Measures].X AS '1'"), QStringLiteral("Sales"),
                                      names),
         QStringLiteral("CREATE MEMBER [Sales].[Measures].X AS '1'")},
        {"short statement", MapCalculatedMemberStatement(QStringLiteral("CREATE"), QStringLiteral("Sales"), names),
         QStringLiteral("CREATE")},
        {"partition named like its cube", MapPartitionName(QStringLiteral("Sales"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales812")},
        {"its prefix", MapPartitionAggregationPrefix(QStringLiteral("Sales_P1"), QStringLiteral("Sales"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales812_P1")},
        {"its prefix without the underscore",
         MapPartitionAggregationPrefix(QStringLiteral("SalesP1"), QStringLiteral("Sales"), QStringLiteral("Sales"), names),
         QStringLiteral("SalesP1")},
        {"partition of another name", MapPartitionName(QStringLiteral("Sales 1999"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales 1999")},
        {"prefix of a partition of another name",
         MapPartitionAggregationPrefix(QStringLiteral("Sales_1999"), QStringLiteral("Sales 1999"), QStringLiteral("Sales"), names),
         QStringLiteral("Sales_1999")},
        {"cube prefix", RenameByCubePrefix(QStringLiteral("Sales^Region^X"), names), QStringLiteral("Sales812^Region^X")},
        {"no cube prefix", RenameByCubePrefix(QStringLiteral("Time"), names), QStringLiteral("Time")},
        {"measure source column", MapMeasureSourceColumn(QStringLiteral("[Sales].[Amount]"), names),
         QStringLiteral("[Sales812].[Amount]")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mapped, c.expected) << c.what;
}

TEST(NameMapping, EveryLookupNeedsAnExportName)
{
    const ExportNames names = salesNames();
    expectNoExportName([&] { MapCubeName(QStringLiteral("Budget"), names); });
    // The owning cube is looked up even when the name does not start with it.
    expectNoExportName([&] { MapPrivateDimensionName(QStringLiteral("Region"), QStringLiteral("Budget"), names); });
    expectNoExportName([&] { MapCalculatedMemberStatement(QStringLiteral("x"), QStringLiteral("Budget"), names); });
    expectNoExportName([&] { RenameByCubePrefix(QStringLiteral("^Region"), names); });
    expectNoExportName([&] { MapMeasureSourceColumn(QStringLiteral("Amount"), names); });
    // A partition that is not named like its cube needs nothing.
    EXPECT_EQ(MapPartitionName(QStringLiteral("P"), QStringLiteral("Budget"), names), QStringLiteral("P"));
}
