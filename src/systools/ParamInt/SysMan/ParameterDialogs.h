#pragma once

#include "parammodel/Types.h"

#include <QString>
#include <functional>

class QWidget;

namespace ado {
class Connection;
}

namespace SysMan {

// The dialogs that the parameter window opens from its cluster list: the cluster dialog and the
// time dimension dialog. The window calls them through this table, so that each can be exchanged
// (tests put doubles in) without the window knowing the dialogs' insides.
struct ParameterDialogs {
    // Shows the cluster dialog modally for cluster: operation 0 edits a cluster of model's list,
    // operation 1 a new cluster that is not in the list yet. Gives the cluster's name afterwards (the
    // saved cluster's when it was saved; empty for a new cluster that was not).
    std::function<QString(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model,
                          const parammodel::VYXClusterPtr& cluster, int operation, const QString& serverName)>
        editCluster;
    // Shows the time dimension dialog modally on model. Empty while the console has none; the
    // window's time button is then disabled.
    std::function<void(QWidget* parent, ado::Connection& conn, const parammodel::VYXPropertiesPtr& model)>
        editTimeDimension;
};

// The dialogs of this build.
ParameterDialogs DefaultParameterDialogs();

} // namespace SysMan
