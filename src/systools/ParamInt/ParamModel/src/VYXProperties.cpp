/*
 * Root of the settings model. It owns the cluster list from construction and makes its schema list
 * lazily. The time range and the first day of the week are tracked under a separate timeChanged_
 * flag, and DirtyBit combines the root's own flag with the clusters' flags. setDirtyBit pushes one
 * value down to every cluster, so the whole tree is cleared in one step.
 */
#include "parammodel/VYXProperties.h"

#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXSchemas.h"

#include "ChangeValue.h"

namespace parammodel {

using detail::changeValue;

VYXProperties::VYXProperties() : clusters_(std::make_shared<VYXClusters>()) {}

// Returns false both for a missing cluster and after filling in a missing remote OS. Any UseFTP
// value except exactly NO counts as FTP on, including the default false and a lower-case no. When
// no remote OS is set, key 1 (NT) is written, which raises the cluster's flag.
bool VYXProperties::CheckFTPParams(const VYXClusterPtr& objClust) const
{
    if (!objClust)
        return false;
    if (objClust->UseFTP() != QLatin1String("NO") && objClust->RemoteOs().isEmpty()) {
        objClust->setRemoteOs(objClust->RemoteOSValues().item(QStringLiteral("1")));
        return false;
    }
    return true;
}

// A day taken from this list reaches TimeScript upper-cased, for example Monday as MONDAY.
ValueList VYXProperties::FirstDayOfWeekValues() const
{
    return {
        {QStringLiteral("1"), QStringLiteral("Monday")},
        {QStringLiteral("2"), QStringLiteral("Tuesday")},
        {QStringLiteral("3"), QStringLiteral("Wednesday")},
        {QStringLiteral("4"), QStringLiteral("Thursday")},
        {QStringLiteral("5"), QStringLiteral("Friday")},
        {QStringLiteral("6"), QStringLiteral("Saturday")},
        {QStringLiteral("7"), QStringLiteral("Sunday")},
    };
}

// The time setters raise timeChanged_ and not the dirty flag, so changing the range or the first
// day leaves DirtyBit false.
void VYXProperties::setFirstDayOfWeek(const QString& value)
{
    if (changeValue(firstDayOfWeek_, value))
        timeChanged_ = true;
}

void VYXProperties::setTimeDimensionStarts(const QString& value)
{
    if (changeValue(timeDimensionStarts_, value))
        timeChanged_ = true;
}

void VYXProperties::setTimeDimensionEnds(const QString& value)
{
    if (changeValue(timeDimensionEnds_, value))
        timeChanged_ = true;
}

VYXSchemasPtr VYXProperties::schemas() const
{
    if (!schemas_)
        schemas_ = std::make_shared<VYXSchemas>();
    return schemas_;
}

bool VYXProperties::DirtyBit() const
{
    return dirtyBit_ || clusters_->DirtyBit();
}

// The clusters get the same value, so after setDirtyBit(false) DirtyBit reads false until
// something changes again.
void VYXProperties::setDirtyBit(bool value)
{
    dirtyBit_ = value;
    clusters_->SetAllDirtyBits(value);
}

void VYXProperties::CopyTimeProp(const VYXPropertiesPtr& prop) const
{
    if (!prop)
        return;
    prop->setTimeDimensionStarts(timeDimensionStarts_);
    prop->setTimeDimensionEnds(timeDimensionEnds_);
    prop->setFirstDayOfWeek(firstDayOfWeek_);
}

// Copies the same three values as CopyTimeProp in a different order. Each one raises the target's
// timeChanged_ only where it differs.
void VYXProperties::CopyProp(const VYXPropertiesPtr& properties) const
{
    if (!properties)
        return;
    properties->setFirstDayOfWeek(firstDayOfWeek_);
    properties->setTimeDimensionStarts(timeDimensionStarts_);
    properties->setTimeDimensionEnds(timeDimensionEnds_);
}

int VYXProperties::ShowMessage(const QString& prompt, int buttons, const QString& title) const
{
    // With no callback installed, every prompt answers 0.
    return showMessage_ ? showMessage_(prompt, buttons, title) : 0;
}

} // namespace parammodel
