#pragma once

#include "parammodel/Types.h"

#include <QString>
#include <functional>

namespace ado {
class Connection;
}

namespace SysMan {

// What the cluster dialog asks of the server when it saves: the model's removal of the stored
// cluster and its writing of the new version, both inside one transaction of the parameter
// window's connection, so that a failure leaves the server as it was. The model's operations answer
// with the empty text on success and with the text to show otherwise; DeleteFromBB also tells
// whether the rows are gone (a script that was missing already is reported, yet the removal stands).
struct ClusterServer {
    std::function<void()> beginTrans;
    std::function<void()> commitTrans;
    std::function<void()> rollbackTrans;
    std::function<QString(const parammodel::VYXCluster&, bool& rowsDeleted)> DeleteFromBB;
    std::function<QString(const parammodel::VYXCluster&)> obj2BB;
};

// The model's own operations on a connection, which must outlive the result.
ClusterServer ModelClusterServer(ado::Connection& connection);

} // namespace SysMan
