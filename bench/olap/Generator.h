#pragma once

#include <string>

// A deterministic OLAP database of N regular cubes in the repository's document format: a pool of
// 100 shared dimensions (every tenth a time dimension, every seventh with member properties), two
// virtual dimensions, and per cube nine shared dimensions from the pool, one private dimension,
// five levels a dimension, six measures, a calculated member, a role (with its database role) and
// a partition; one virtual cube on two regular cubes for every fifty of them.
namespace olapbench {

std::string databaseName(int cubes);
void writeDatabase(const std::string& path, int cubes);
// The benchmarks' "generate FILE CUBES": writes the database and prints its name; the exit status.
int generate(const char* path, const char* cubes);

} // namespace olapbench
