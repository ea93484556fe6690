/*
 * Keeps the clusters in a list keyed by name. It creates each cluster with its name already set
 * and refuses duplicate names. It also answers for the whole set whether any cluster is dirty, or
 * sets every cluster's flag at once.
 */
#include "parammodel/VYXClusters.h"

#include <algorithm>

namespace parammodel {

VYXClusters::VYXClusters() : list_(QStringLiteral("cluster"), QStringLiteral("ParamModel.VYXClusters"))
{
}

// For a name already taken this returns a null pointer, not the existing cluster; GetOrAdd returns
// either one. setClusterName raises the new cluster's flag whenever the name differs from the
// default.
VYXClusterPtr VYXClusters::Add(const QString& clstrName)
{
    if (list_.contains(clstrName))
        return {};
    auto cluster = std::make_shared<VYXCluster>();
    cluster->setClusterName(clstrName);
    list_.append(clstrName, cluster);
    return cluster;
}

void VYXClusters::Delete(int index)
{
    list_.remove(index);
}

void VYXClusters::Delete(const QString& index)
{
    list_.remove(index);
}

bool VYXClusters::ClusterNameExists(const QString& clstrName) const
{
    return list_.contains(clstrName);
}

VYXClusterPtr VYXClusters::Item(int index) const
{
    return list_.item(index);
}

VYXClusterPtr VYXClusters::Item(const QString& index) const
{
    return list_.item(index);
}

int VYXClusters::Count() const
{
    return list_.count();
}

VYXClusterPtr VYXClusters::GetOrAdd(const QString& clstrName)
{
    if (auto existing = list_.item(clstrName))
        return existing;
    return Add(clstrName);
}

bool VYXClusters::DirtyBit() const
{
    // An empty list reports clean.
    return std::any_of(begin(), end(), [](const VYXClusterPtr& c) { return c->DirtyBit(); });
}

std::vector<VYXClusterPtr> VYXClusters::NewEnum() const
{
    return list_.items();
}

void VYXClusters::Clear()
{
    list_.clear();
}

void VYXClusters::SetAllDirtyBits(bool value)
{
    for (const auto& cluster : list_)
        cluster->SetDirtyBit(value);
}

} // namespace parammodel
