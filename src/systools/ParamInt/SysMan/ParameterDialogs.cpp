/*
 * Fills the dialog table with this build's cluster and time dimension dialogs.
 */
#include "ParameterDialogs.h"

#include "SysManDialogs.h"

namespace SysMan {

ParameterDialogs DefaultParameterDialogs()
{
    ParameterDialogs dialogs;
    dialogs.editCluster = &ShowClusterDialog;
    dialogs.editTimeDimension = &ShowTimeDimension;
    return dialogs;
}

} // namespace SysMan
