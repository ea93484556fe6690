#pragma once

#include "parammodel/Types.h"
#include "parammodel/VYXSchemas.h"
#include "parammodel/ValueList.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace ado {
class Connection;
}

namespace parammodel {

// One load cluster: how often and how long its server script polls, whether it fetches the data
// files by FTP and from where, and the warehouse schemas it loads.
//
// The members keep the fixed order of the cluster's interface. Every setter compares exactly (texts
// case-sensitively) and sets DirtyBit only when the value really changes; a setter never clears it.
// Only CopyCluster and the root's setDirtyBit give the flag a chosen value.
class VYXCluster {
public:
    VYXCluster() = default;
    VYXCluster(const VYXCluster&) = delete;
    VYXCluster& operator=(const VYXCluster&) = delete;

    // The key under which the cluster sits in its list is the name it had when it was added.
    const QString& ClusterName() const { return clusterName_; }
    void setClusterName(const QString& value);

    // The cluster's schema list, made empty on the first read while there is none.
    VYXSchemasPtr schemas() const;
    // Keeps the own list when it equals newSchemas (EqualSchemas); otherwise the cluster takes
    // newSchemas itself (from then on shared with whoever else holds it, an empty pointer included)
    // and sets DirtyBit.
    void setSchemas(const VYXSchemasPtr& newSchemas);

    // Held in memory only: it is neither stored nor used in a script.
    const QString& QuorVYXReadDir() const { return quorVYXReadDir_; }
    void setQuorVYXReadDir(const QString& value);

    // "YES" or "NO" as the console writes it; a new cluster holds "false".
    const QString& UseFTP() const { return useFTP_; }
    void setUseFTP(const QString& value);

    // 1 when UseFTP says yes in any case, as the server script reads it; else 0.
    std::int16_t UseFTPInt() const;
    // Stores "YES" for 1 and "NO" for anything else, without touching DirtyBit.
    void setUseFTPInt(std::int16_t value);
    ValueList UseFTPValues() const;

    // "NT" or "UNIX".
    const QString& RemoteOs() const { return remoteOs_; }
    void setRemoteOs(const QString& value);
    ValueList RemoteOSValues() const;

    // The FTP host, its user and that user's password, held as typed.
    const QString& HostName() const { return hostName_; }
    void setHostName(const QString& value);
    const QString& UserName() const { return userName_; }
    void setUserName(const QString& value);
    const QString& PassWord() const { return passWord_; }
    void setPassWord(const QString& value);

    bool DirtyBit() const { return dirtyBit_; }

    // Writes this cluster into cluster through its setters, in this order: ClusterName,
    // QuorVYXReadDir, DirtyBit (this cluster's, unconditionally), HostName, PassWord, RemoteOs, the
    // schema list (shared unless equal, see setSchemas), UseFTP, UserName, TimeOut, InterVal. The
    // target thus ends Dirty when this cluster is, or when a value after the flag changed.
    // No object: nothing.
    void CopyCluster(const VYXClusterPtr& cluster) const;

    // Polling interval and time-out of the server script, in minutes.
    std::int16_t InterVal() const { return interVal_; }
    void setInterVal(std::int16_t value);
    std::int16_t TimeOut() const { return timeOut_; }
    void setTimeOut(std::int16_t value);

    // The text that creates or replaces this cluster's script RUN_<name> in schema GENERIC.
    QString BBScript() const;

    // Replaces the cluster's rows in the parameter table and creates or replaces its server script:
    // deletes the rows, inserts the seven cluster rows and three rows for each schema that is selected
    // or has a directory, then sends BBScript. Gives the empty text on success; otherwise the error
    // text, and nothing of the save stays on the server.
    //
    // The statements run in a transaction of their own, or in the caller's when conn has one open
    // (a caller that replaces a cluster under another name deletes and saves in one); then a failure
    // leaves the rolling back to the caller. A name that fails IsValidClusterName sends nothing.
    QString obj2BB(ado::Connection& conn) const;

    // True when every stored value (not DirtyBit) is equal and the schema lists are equal. Raises
    // host::Error (NoObjectNumber) when cluster holds no object.
    bool EqualCluster(const VYXClusterPtr& cluster) const;

    // Deletes the cluster's rows from the parameter table and drops its server script. Gives the empty
    // text on success, otherwise the error text. *rowsDeleted (when given) tells whether the rows are
    // gone: a script that does not exist (any more) is reported, but the rows' deletion stands, as
    // the cluster's end on the server is reached all the same; any other failure takes back the
    // rows' deletion too. Transactions as for obj2BB: in the caller's transaction a result with
    // *rowsDeleted false means the caller must roll back. Any stored name is deleted, also one that
    // breaks the naming rule; only the reserved name GENERIC (the global rows) sends nothing.
    QString DeleteFromBB(ado::Connection& conn, bool* rowsDeleted = nullptr) const;

    // Reads a scalar property by its name, without regard to case ("Password" finds PassWord);
    // an invalid QVariant for a name that is not one of them.
    QVariant property(const QString& name) const;

private:
    friend class VYXClusters;

    // The flag itself, for the model's own copy and reset operations.
    void SetDirtyBit(bool value) { dirtyBit_ = value; }
    // One schema's block of the cluster script; empty when the schema is not selected.
    QString SchemaRunBlock(const VYXSchema& schema) const;
    // Sends the insert of one of this cluster's rows; schemaName is empty for a cluster row.
    void InsertParameterRow(ado::Connection& conn, const QString& propertyKey, const QString& schemaName,
                            const QString& value) const;

    QString clusterName_;
    mutable VYXSchemasPtr schemas_;
    QString quorVYXReadDir_;
    QString useFTP_ = QStringLiteral("false");
    QString remoteOs_;
    QString hostName_;
    QString userName_;
    QString passWord_;
    std::int16_t timeOut_ = 300;
    std::int16_t interVal_ = 5;
    bool dirtyBit_ = false;
};

} // namespace parammodel
