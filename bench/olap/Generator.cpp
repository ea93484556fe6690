/*
 * Builds the JSON description of an OLAP database with a given number of cubes and writes it to a
 * file. writeDatabase puts together two data sources, one role per cube, a pool of 100 shared
 * dimensions with two virtual dimensions on them, and the cubes, appending a virtual cube after
 * every fiftieth regular cube. Every cube uses nine shared dimensions picked by sharedOf. Its
 * roles, dimensions and source cubes refer by name to entries built elsewhere in the same
 * document, so the name helpers must stay in step. ordered_json keeps the keys in the order they
 * are written.
 */
#include "Generator.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace olapbench {

namespace {

using Json = nlohmann::ordered_json;

constexpr int PoolSize = 100;        // shared dimensions every cube draws from
constexpr int SharedPerCube = 9;     // shared dimensions of each cube
constexpr int LevelsPerDimension = 5;
constexpr int MeasuresPerCube = 6;
constexpr int CubesPerVirtualCube = 50;

std::string numbered(const char* prefix, int number, int width)
{
    char buffer[64];
    // The number is zero-padded to width: sharedName(7) is "Dim 007", cubeName(12) is "Cube
    // 00012".
    std::snprintf(buffer, sizeof buffer, "%s %0*d", prefix, width, number);
    return buffer;
}

std::string sharedName(int d) { return numbered("Dim", d, 3); }
std::string cubeName(int c) { return numbered("Cube", c, 5); }
std::string roleName(int c) { return numbered("Role", c, 5); }

// The column names of a dimension's levels: "d017.key2" and the like.
Json levels(const std::string& table, int dimensionType)
{
    // The "(All)" level comes first, then levels 1 to 4; for shared dimension 17 the table is
    // "d17", so the columns are "d17.key1" and so on.
    Json list = Json::array();
    list.push_back({{"name", "(All)"}, {"levelType", 1}, {"estimatedSize", 1}, {"memberKeyColumn", "(All)"}});
    // One level type per level below "(All)", indexed by l - 1, so this table must have
    // LevelsPerDimension - 1 entries.
    static const int timeTypes[] = {20, 68, 132, 516};
    for (int l = 1; l < LevelsPerDimension; ++l) {
        // estimatedSize grows 25, 50, 75, 100; ordering alternates 1, 0, 1, 0; only the last level
        // has unique items.
        Json level = {{"name", "Level " + std::to_string(l)},
                      {"description", "Level " + std::to_string(l) + " of " + table},
                      {"columnSize", 50},
                      {"columnType", 129},
                      {"estimatedSize", l * 25},
                      {"levelType", dimensionType == 1 ? timeTypes[l - 1] : 0},
                      {"memberKeyColumn", table + ".key" + std::to_string(l)},
                      {"memberNameColumn", table + ".name" + std::to_string(l)},
                      {"ordering", l % 2},
                      {"uniqueItems", l == LevelsPerDimension - 1}};
        list.push_back(std::move(level));
    }
    return list;
}

Json sharedDimension(int d)
{
    const std::string table = "d" + std::to_string(d);
    // Every tenth dimension, 0 included, is of type 1 and gets the time level types.
    const int type = d % 10 == 0 ? 1 : 0;
    Json dimension = {{"name", sharedName(d)},
                      {"description", "Shared dimension " + std::to_string(d) + " & friends"},
                      {"dimensionType", type},
                      {"dataSource", "DW"},
                      {"fromClause", "\"dbo\".\"" + table + "\""},
                      {"joinClause", ""},
                      {"customProperties", {{"SchemaLayout", "star"}}},
                      {"levels", levels(table, type)}};
    // Index 2 is "Level 2", since index 0 is "(All)". The virtual dimensions draw on dimensions 7
    // and 14, both multiples of 7, so the Colour they name is a member property there.
    if (d % 7 == 0)
        dimension["levels"][2]["memberProperties"] = Json::array(
            {{{"name", "Colour"}, {"caption", "Colour"}, {"sourceColumn", table + ".colour"}},
             {{"name", "Weight"}, {"caption", "Weight"}, {"sourceColumn", table + ".weight"}}});
    return dimension;
}

// A virtual dimension drawn on one shared dimension's members.
Json virtualDimension(int v, int source)
{
    Json levelList = Json::array();
    levelList.push_back({{"name", "(All)"}, {"levelType", 1}, {"subType", 1}});
    levelList.push_back({{"name", "Colour"},
                         {"subType", 1},
                         {"memberKeyColumn", "[" + sharedName(source) + "].[Colour]"}});
    return {{"name", numbered("Virtual Dim", v, 2)}, {"subType", 1}, {"levels", levelList}};
}

// The nine shared dimensions of cube c: distinct members of the pool, a different mix per cube.
int sharedOf(int c, int k) { return (c * 37 + k * 11) % PoolSize; }

Json regularCube(int c)
{
    const std::string name = cubeName(c);
    const std::string fact = "fact" + std::to_string(c);
    Json dimensions = Json::array();
    for (int k = 0; k < SharedPerCube; ++k) {
        // k * 11 stays below 100 for k up to 8, so the nine picks differ: cube 1 gets 37, 48, 59,
        // 70, 81, 92, 3, 14 and 25. Only the first of them has its Level 2 disabled.
        Json use = {{"shared", sharedName(sharedOf(c, k))}};
        if (k == 0)
            use["levels"] = Json::array({{{"name", "Level 2"}, {"isDisabled", true}, {"isAggregatable", false}}});
        dimensions.push_back(std::move(use));
    }
    // The Detail dimension belongs to this cube alone, with levels on the fact table's columns
    // such as "fact12.key1".
    dimensions.push_back({{"name", "Detail"},
                          {"description", "Detail of " + name},
                          {"fromClause", "\"dbo\".\"" + fact + "_detail\""},
                          {"levels", levels(fact, 0)}});

    // One format per measure, so this must have MeasuresPerCube entries.
    static const char* formats[] = {"#,##0.00", "", "0", "#,##0", "0.00%", ""};
    Json measures = Json::array();
    // aggregateFunction runs 0 to 4 and then 0 again; only the sixth measure is internal.
    for (int m = 0; m < MeasuresPerCube; ++m)
        measures.push_back({{"name", "Measure " + std::to_string(m + 1)},
                            {"description", "Measure <" + std::to_string(m + 1) + ">"},
                            {"aggregateFunction", m % 5},
                            {"displayFormat", formats[m]},
                            {"sourceColumn", "\"" + fact + "\".\"m" + std::to_string(m + 1) + "\""},
                            {"isInternal", m == MeasuresPerCube - 1}});

    // Every third cube has olapMode 1; estimatedSize is 1048576 × (c % 97), so cube 97 has 0. The
    // partition slices the cube's second shared dimension, sharedOf(c, 1).
    Json cube = {{"name", name},
                 {"description", "Cube " + std::to_string(c) + " of the bench's warehouse"},
                 {"dataSource", "DW"},
                 {"factTable", "\"dbo\".\"" + fact + "\""},
                 {"aggregationPrefix", name},
                 {"olapMode", c % 3 == 0 ? 1 : 0},
                 {"estimatedRows", 1000.0 * c},
                 {"estimatedSize", 1048576.0 * (c % 97)},
                 {"customProperties", {{"SchemaLayout", "snowflake"}}},
                 {"dimensions", std::move(dimensions)},
                 {"measures", std::move(measures)},
                 {"commands",
                  Json::array({{{"name", "Margin"},
                                {"statement", "CREATE MEMBER [" + name +
                                                  "].[Measures].[Margin] AS '[Measures].[Measure 1]-[Measures].[Measure 2]'"},
                                {"solveOrder", 1}}})},
                 {"roles", Json::array({{{"name", roleName(c)}, {"permissions", {{"Access", "R"}}}}})},
                 {"partitions",
                  Json::array({{{"name", name},
                                {"factTable", "\"dbo\".\"" + fact + "\""},
                                {"aggregationPrefix", name + "_P1"},
                                {"dataSources", Json::array({"DW"})},
                                {"olapMode", 0},
                                {"aggregations", Json::array({"Aggregation 1", "Aggregation 2"})},
                                {"slices", Json::array({{{"dimension", sharedName(sharedOf(c, 1))},
                                                         {"level", "Level 1"},
                                                         {"value", "Slice " + std::to_string(c)}}})}}})}};
    return cube;
}

// A virtual cube on two neighbouring regular cubes.
Json virtualCube(int v, int firstSource)
{
    // firstSource + 1 must be a cube of the document; writeDatabase passes c - 1 after pushing
    // cube c, so at c = 50 virtual cube 1 joins Cube 00049 and Cube 00050.
    const std::string first = cubeName(firstSource);
    const std::string second = cubeName(firstSource + 1);
    // The dimensions are the first cube's first shared dimension and its Detail, named as cube, ^
    // and dimension; the role is the first cube's, which writeDatabase defines.
    return {{"name", numbered("Virtual Cube", v, 3)},
            {"subType", 1},
            {"sourceCubes", Json::array({first, second})},
            {"dimensions", Json::array({sharedName(sharedOf(firstSource, 0)), first + "^Detail"})},
            {"measures",
             Json::array({{{"name", "Measure 1"}, {"sourceColumn", "[" + first + "].[Measure 1]"}},
                          {{"name", "Measure 2"}, {"sourceColumn", "[" + second + "].[Measure 2]"}}})},
            {"roles", Json::array({{{"name", roleName(firstSource)}, {"permissions", {{"Access", "R"}}}}})}};
}

} // namespace

std::string databaseName(int cubes)
{
    return "Bench " + std::to_string(cubes);
}

void writeDatabase(const std::string& path, int cubes)
{
    Json doc = {{"name", databaseName(cubes)},
                {"description", "A generated warehouse of " + std::to_string(cubes) + " cubes"},
                {"dataSources",
                 Json::array({{{"name", "DW"},
                               {"connectionString", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=BenchDW"}},
                              {{"name", "Staging"},
                               {"connectionString", "Provider=MSDASQL.1;Persist Security Info=False;Data Source=Staging"}}})}};
    Json roles = Json::array();
    // Roles are numbered from 1 like the cubes, so roleName(c) in every cube names one of these.
    for (int c = 1; c <= cubes; ++c)
        roles.push_back({{"name", roleName(c)},
                         {"description", "Readers of " + cubeName(c)},
                         {"userList", "DOM\\reader" + std::to_string(c) + ";DOM\\analysts;DOM\\ops"},
                         {"permissions", {{"Access", "R"}}}});
    doc["roles"] = std::move(roles);

    Json dimensions = Json::array();
    // The pool is written whatever the cube count; with zero or fewer cubes the document has no
    // roles and no cubes but still 102 dimensions.
    for (int d = 0; d < PoolSize; ++d)
        dimensions.push_back(sharedDimension(d));
    dimensions.push_back(virtualDimension(1, 7));
    dimensions.push_back(virtualDimension(2, 14));
    doc["dimensions"] = std::move(dimensions);

    Json cubeList = Json::array();
    for (int c = 1; c <= cubes; ++c) {
        cubeList.push_back(regularCube(c));
        // After every 50th cube one virtual cube is appended, numbered c / 50.
        if (c % CubesPerVirtualCube == 0)
            cubeList.push_back(virtualCube(c / CubesPerVirtualCube, c - 1));
    }
    doc["cubes"] = std::move(cubeList);

    // Binary mode writes the text without line-end translation; the check after the write catches
    // both a file that did not open and a failed write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

int generate(const char* path, const char* cubes)
{
    // atoi gives 0 for a text that is no number, which writes "Bench 0" without cubes.
    const int count = std::atoi(cubes);
    writeDatabase(path, count);
    std::printf("%s\n", databaseName(count).c_str());
    return 0;
}

} // namespace olapbench
