/*
 * Replaces a cube's own name inside definition names with its export name from ExportNames. Each
 * mapper checks, case-sensitively, whether the name equals or starts with the cube name, and
 * otherwise returns it unchanged. Lookups go through ExportNames::Item, which throws for a cube
 * without an export name.
 */
#include "cubedefwriter/NameMapping.h"

namespace tqd {

namespace {

// Where a calculated member's statement names its cube: from the 15th character on.
constexpr qsizetype StatementCubeOffset = 14;

} // namespace

QString getFirstObjectOfQuery(const QString& query)
{
    // Uses the first '[' and the first ']' anywhere in the text, e.g. "[Sales].[Amount]" gives
    // "Sales"; the result is empty if either is missing or ']' comes first.
    const qsizetype open = query.indexOf(QLatin1Char('['));
    const qsizetype close = query.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || close < open)
        return {};
    return query.mid(open + 1, close - open - 1);
}

QString MapCubeName(const QString& cubeName, const ExportNames& names)
{
    return names.Item(cubeName);
}

QString MapCubeAggregationPrefix(const QString& prefix, const QString& cubeName, const ExportNames& names)
{
    return prefix == cubeName ? names.Item(cubeName) : prefix;
}

QString MapPrivateDimensionName(const QString& dimensionName, const QString& cubeName, const ExportNames& names)
{
    // The lookup comes before the test, so a cube with no export name throws even when the
    // dimension name does not start with it.
    const QString exportName = names.Item(cubeName);
    // With cube "Sales" exported as "S1", "Sales^Region" becomes "S1^Region".
    if (dimensionName.left(cubeName.size() + 1) == cubeName + QLatin1Char('^'))
        return exportName + dimensionName.mid(cubeName.size());
    return dimensionName;
}

QString MapCalculatedMemberStatement(const QString& statement, const QString& cubeName, const ExportNames& names)
{
    const QString exportName = names.Item(cubeName);
    if (statement.mid(StatementCubeOffset, cubeName.size()) == cubeName)
        return statement.left(StatementCubeOffset) + exportName + statement.mid(StatementCubeOffset + cubeName.size());
    return statement;
}

QString MapPartitionName(const QString& partitionName, const QString& cubeName, const ExportNames& names)
{
    return partitionName == cubeName ? names.Item(partitionName) : partitionName;
}

QString MapPartitionAggregationPrefix(const QString& prefix, const QString& partitionName, const QString& cubeName,
                                      const ExportNames& names)
{
    if (partitionName != cubeName)
        return prefix;
    // With partition "Sales" exported as "S1", prefix "Sales_2001" becomes "S1_2001".
    if (prefix.left(partitionName.size() + 1) == partitionName + QLatin1Char('_'))
        return names.Item(partitionName) + prefix.mid(partitionName.size());
    return prefix;
}

QString RenameByCubePrefix(const QString& name, const ExportNames& names)
{
    const qsizetype caret = name.indexOf(QLatin1Char('^'));
    if (caret < 0)
        return name;
    return names.Item(name.left(caret)) + name.mid(caret);
}

QString MapMeasureSourceColumn(const QString& sourceColumn, const ExportNames& names)
{
    const QString cubeName = getFirstObjectOfQuery(sourceColumn);
    // Assumes the column starts with the bracketed cube name: for "[Sales].[Amount]" the first 7
    // characters are skipped and the result is "[S1].[Amount]".
    return QLatin1Char('[') + names.Item(cubeName) + QLatin1Char(']') + sourceColumn.mid(cubeName.size() + 2);
}

} // namespace tqd
