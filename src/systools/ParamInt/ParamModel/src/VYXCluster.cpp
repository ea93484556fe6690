/*
 * Holds one cluster's settings and a flag that a setter raises only when changeValue reports that
 * the stored value really changed. No setter here lowers the flag. Copying and comparing work
 * value by value, but the schema list moves by pointer: setSchemas keeps the own list when it is
 * equal to the new one, and otherwise takes the given object itself. property() gives
 * case-insensitive read access by name to the same values.
 */
#include "parammodel/VYXCluster.h"

#include "parammodel/VYXSchemas.h"

#include "ChangeValue.h"
#include "ScriptText.h"

#include <host/Error.h>

#include <array>
#include <utility>

namespace parammodel {

using detail::changeValue;

// Every setter in this file follows this pattern. changeValue stores the value and reports a
// change, and only then is the flag raised. Setting the same value again leaves a clean cluster
// clean.
void VYXCluster::setClusterName(const QString& value)
{
    if (changeValue(clusterName_, value))
        dirtyBit_ = true;
}

// The list is made on first read, so a fresh cluster hands out an empty list and returns that same
// object on every later call. EqualCluster and CopyCluster dereference the result directly.
VYXSchemasPtr VYXCluster::schemas() const
{
    if (!schemas_)
        schemas_ = std::make_shared<VYXSchemas>();
    return schemas_;
}

void VYXCluster::setSchemas(const VYXSchemasPtr& newSchemas)
{
    // An equal list is kept, so that a dialog handing back an unchanged copy neither marks the
    // cluster nor takes the copy's identity.
    if (schemas()->EqualSchemas(newSchemas))
        return;
    // A null argument also reaches this point, because EqualSchemas returns false for null; the
    // next schemas() call then makes a new empty list. Otherwise the cluster and the caller now
    // hold one list object, so an edit made through either is seen by both.
    schemas_ = newSchemas;
    dirtyBit_ = true;
}

void VYXCluster::setQuorVYXReadDir(const QString& value)
{
    if (changeValue(quorVYXReadDir_, value))
        dirtyBit_ = true;
}

void VYXCluster::setUseFTP(const QString& value)
{
    if (changeValue(useFTP_, value))
        dirtyBit_ = true;
}

std::int16_t VYXCluster::UseFTPInt() const
{
    // Read as the server script reads it, so that the editor shows what the script will do and a
    // save does not turn a stored lower-case "yes" off.
    return detail::usesFtp(useFTP_) ? 1 : 0;
}

// Any value other than 1 stores NO, so 0, 2 and -1 all turn FTP off. Unlike setUseFTP, this setter
// never touches the flag.
void VYXCluster::setUseFTPInt(std::int16_t value)
{
    useFTP_ = value == 1 ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Built anew on each call, so a caller's edits stay in its own copy.
ValueList VYXCluster::UseFTPValues() const
{
    return {{QStringLiteral("1"), QStringLiteral("YES")}, {QStringLiteral("2"), QStringLiteral("NO")}};
}

void VYXCluster::setRemoteOs(const QString& value)
{
    if (changeValue(remoteOs_, value))
        dirtyBit_ = true;
}

// Built anew on each call. CheckFTPParams takes the entry under key 1, NT, as the default remote
// OS.
ValueList VYXCluster::RemoteOSValues() const
{
    return {{QStringLiteral("1"), QStringLiteral("NT")}, {QStringLiteral("2"), QStringLiteral("UNIX")}};
}

void VYXCluster::setHostName(const QString& value)
{
    if (changeValue(hostName_, value))
        dirtyBit_ = true;
}

void VYXCluster::setUserName(const QString& value)
{
    if (changeValue(userName_, value))
        dirtyBit_ = true;
}

void VYXCluster::setPassWord(const QString& value)
{
    if (changeValue(passWord_, value))
        dirtyBit_ = true;
}

// Order matters here. The name and the modeler directory are written before the flag, so the
// source's flag then overwrites whatever they did. Every setter after that raises the target's
// flag again if its value differs. Example: a clean source copied onto a target that differs only
// in host leaves the target dirty; one that differs only in name leaves it clean. The schema list
// is handed over by pointer unless the target's list is already equal.
void VYXCluster::CopyCluster(const VYXClusterPtr& cluster) const
{
    if (!cluster)
        return;
    cluster->setClusterName(clusterName_);
    cluster->setQuorVYXReadDir(quorVYXReadDir_);
    cluster->SetDirtyBit(dirtyBit_);
    cluster->setHostName(hostName_);
    cluster->setPassWord(passWord_);
    cluster->setRemoteOs(remoteOs_);
    cluster->setSchemas(schemas());
    cluster->setUseFTP(useFTP_);
    cluster->setUserName(userName_);
    cluster->setTimeOut(timeOut_);
    cluster->setInterVal(interVal_);
}

void VYXCluster::setInterVal(std::int16_t value)
{
    if (changeValue(interVal_, value))
        dirtyBit_ = true;
}

void VYXCluster::setTimeOut(std::int16_t value)
{
    if (changeValue(timeOut_, value))
        dirtyBit_ = true;
}

// The flag is not compared. The terms are joined with &= rather than &&, so every term runs and
// both schema lists get made if they are missing. Text is compared exactly, so UseFTP values YES
// and yes differ here even though UseFTPInt reads both as 1.
bool VYXCluster::EqualCluster(const VYXClusterPtr& cluster) const
{
    if (!cluster)
        throw host::Error(NoObjectNumber, QStringLiteral("There is no cluster to compare with."),
                          QStringLiteral("ParamModel.VYXCluster"));
    bool equal = clusterName_ == cluster->clusterName_;
    equal &= quorVYXReadDir_ == cluster->quorVYXReadDir_;
    equal &= useFTP_ == cluster->useFTP_;
    equal &= remoteOs_ == cluster->remoteOs_;
    equal &= hostName_ == cluster->hostName_;
    equal &= userName_ == cluster->userName_;
    equal &= passWord_ == cluster->passWord_;
    equal &= timeOut_ == cluster->timeOut_;
    equal &= interVal_ == cluster->interVal_;
    equal &= cluster->schemas()->EqualSchemas(schemas());
    return equal;
}

// The table is built on the first call. Names are matched case-insensitively in a linear scan, so
// RemoteOS finds RemoteOs, and an unknown or empty name gives an invalid QVariant. The int16_t
// members are wrapped with fromValue so that they keep their type.
QVariant VYXCluster::property(const QString& name) const
{
    using Reader = QVariant (*)(const VYXCluster&);
    static const std::array<std::pair<const char*, Reader>, 11> readers{{
        {"ClusterName", [](const VYXCluster& c) { return QVariant(c.ClusterName()); }},
        {"QuorVYXReadDir", [](const VYXCluster& c) { return QVariant(c.QuorVYXReadDir()); }},
        {"UseFTP", [](const VYXCluster& c) { return QVariant(c.UseFTP()); }},
        {"UseFTPInt", [](const VYXCluster& c) { return QVariant::fromValue(c.UseFTPInt()); }},
        {"RemoteOs", [](const VYXCluster& c) { return QVariant(c.RemoteOs()); }},
        {"HostName", [](const VYXCluster& c) { return QVariant(c.HostName()); }},
        {"UserName", [](const VYXCluster& c) { return QVariant(c.UserName()); }},
        {"PassWord", [](const VYXCluster& c) { return QVariant(c.PassWord()); }},
        {"DirtyBit", [](const VYXCluster& c) { return QVariant(c.DirtyBit()); }},
        {"InterVal", [](const VYXCluster& c) { return QVariant::fromValue(c.InterVal()); }},
        {"TimeOut", [](const VYXCluster& c) { return QVariant::fromValue(c.TimeOut()); }},
    }};
    for (const auto& [member, read] : readers) {
        if (name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0)
            return read(*this);
    }
    return {};
}

} // namespace parammodel
