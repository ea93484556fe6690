#pragma once

#include "cubedefwriter/ExportNames.h"

#include <QString>

// How the names and texts that embed a cube's name follow the cube when it is exported under
// another name. Every lookup of an export name raises host::Error when the cube has none; all other
// comparisons are exact, letter case included.
namespace tqd {

// The text between the first "[" and the first "]" of the query; empty when either is missing or
// the "]" comes first.
QString getFirstObjectOfQuery(const QString& query);

// The cube's name in the document.
QString MapCubeName(const QString& cubeName, const ExportNames& names);

// A cube's aggregation prefix: the export name when the prefix is exactly the cube's name.
QString MapCubeAggregationPrefix(const QString& prefix, const QString& cubeName, const ExportNames& names);

// A private dimension of a cube, named cube "^" dimension: the cube part becomes its export name.
// The owning cube's export name is looked up whatever the dimension is called.
QString MapPrivateDimensionName(const QString& dimensionName, const QString& cubeName, const ExportNames& names);

// A calculated member's statement, which names its cube from its 15th character on.
QString MapCalculatedMemberStatement(const QString& statement, const QString& cubeName, const ExportNames& names);

// A partition named like its cube takes the cube's export name, and so does the front of its
// aggregation prefix (cube name and "_"). Other partitions keep both.
QString MapPartitionName(const QString& partitionName, const QString& cubeName, const ExportNames& names);
QString MapPartitionAggregationPrefix(const QString& prefix, const QString& partitionName, const QString& cubeName,
                                      const ExportNames& names);

// A name of the form cube "^" rest: the part before the first "^" is replaced by that cube's
// export name. A name without "^" stays as it is.
QString RenameByCubePrefix(const QString& name, const ExportNames& names);

// A virtual cube's measure source column "[cube]..." with the cube's export name between the brackets.
QString MapMeasureSourceColumn(const QString& sourceColumn, const ExportNames& names);

} // namespace tqd
