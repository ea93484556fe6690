#pragma once

#include "parammodel/KeyedList.h"
#include "parammodel/Types.h"
#include "parammodel/VYXCluster.h"

#include <QString>
#include <vector>

namespace parammodel {

// The keyed list of load clusters. Keys are the cluster names, unique without regard to case, in
// insertion order.
class VYXClusters {
public:
    using const_iterator = KeyedList<VYXCluster>::const_iterator;

    VYXClusters();
    VYXClusters(const VYXClusters&) = delete;
    VYXClusters& operator=(const VYXClusters&) = delete;

    // A new cluster under clstrName, named through its setter (so a non-empty name starts with
    // DirtyBit set); an empty pointer, and no change, when the name is taken already.
    VYXClusterPtr Add(const QString& clstrName);
    // Removes the cluster at a position (from 1) or under a key; raises host::Error
    // (NoSuchItemNumber) when there is none.
    void Delete(int index);
    void Delete(const QString& index);
    bool ClusterNameExists(const QString& clstrName) const;
    // The cluster at a position (from 1) or under a key; an empty pointer when there is none.
    VYXClusterPtr Item(int index) const;
    VYXClusterPtr Item(const QString& index) const;
    int Count() const;
    VYXClusterPtr GetOrAdd(const QString& clstrName);
    // True when any cluster's DirtyBit is set.
    bool DirtyBit() const;
    // The clusters in list order, as they are now.
    std::vector<VYXClusterPtr> NewEnum() const;
    void Clear();

    // Range-for over the clusters in list order; the list must not change meanwhile.
    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }

private:
    friend class VYXProperties;

    // Gives every cluster of the list that DirtyBit.
    void SetAllDirtyBits(bool value);

    KeyedList<VYXCluster> list_;
};

} // namespace parammodel
