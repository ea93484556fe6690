/*
 * Builds the table of server operations over one connection. Every entry captures the connection's
 * address, so the connection must outlive every copy of the result, and all five operations act on
 * that same connection.
 */
#include "ClusterServer.h"

#include "parammodel/VYXCluster.h"

#include <ado/Connection.h>

namespace SysMan {

ClusterServer ModelClusterServer(ado::Connection& connection)
{
    ado::Connection* conn = &connection;
    ClusterServer server;
    server.beginTrans = [conn] { conn->beginTrans(); };
    server.commitTrans = [conn] { conn->commitTrans(); };
    server.rollbackTrans = [conn] {
        // Rolling back only while a transaction is open lets a caller roll back after any failure
        // without knowing whether beginTrans had run.
        if (conn->inTransaction())
            conn->rollbackTrans();
    };
    server.DeleteFromBB = [conn](const parammodel::VYXCluster& cluster, bool& rowsDeleted) {
        return cluster.DeleteFromBB(*conn, &rowsDeleted);
    };
    server.obj2BB = [conn](const parammodel::VYXCluster& cluster) { return cluster.obj2BB(*conn); };
    return server;
}

} // namespace SysMan
