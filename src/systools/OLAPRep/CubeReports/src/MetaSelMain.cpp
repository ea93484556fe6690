/*
 * Builds the main window and shows it modally, through the installed modal handler when there is
 * one.
 */
#include "cubereports/MetaSelMain.h"

#include "cubereports/ModalShow.h"
#include "cubereports/frmMain.h"

namespace cubereports {

void MetaSelMain::StartReport()
{
    frmMain window;
    showModal(window, [&window] { window.ShowModal(); });
}

} // namespace cubereports
