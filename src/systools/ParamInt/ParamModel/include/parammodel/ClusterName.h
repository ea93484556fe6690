#pragma once

#include <QString>

namespace parammodel {

// A cluster name ends up in SQL text and in the name of the cluster's server script RUN_<name>, so
// every component that accepts one (the cluster dialog, the parameter list's rename, the table
// storage's save) applies this one rule: upper-case letters A-Z, digits and underscores, 1 to 28
// characters. "GENERIC" (in any case) is reserved: the parameter table files the global time
// settings under it, so a cluster of that name would overwrite them. A stored name that breaks the
// rule (rows written by another tool) can still be deleted.

inline constexpr int MaxClusterNameLength = 28;
inline constexpr char ReservedClusterName[] = "GENERIC";

bool IsValidClusterName(const QString& name);

// Why name is not a valid cluster name, as a sentence for the user; empty when it is valid. The
// first failed rule of: not empty, allowed characters, length, not reserved.
QString ClusterNameError(const QString& name);

} // namespace parammodel
