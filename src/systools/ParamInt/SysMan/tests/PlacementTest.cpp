#include "MDI_VYX.h"
#include "frmCluster.h"
#include "frmGeneric.h"
#include "frmODBCLogon.h"
#include "frmSelectDir.h"
#include "frmVersion.h"

#include "ParameterWindowTestSupport.h"

#include "ScriptedMessageBoxes.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using host::testsupport::ScriptedMessageBoxes;
using namespace paramwindow_test;

namespace {

class PlacementTest : public BroadbaseTest {};

// The windows that load centred over the main window are centred with the size they show with,
// whether their layout gives it to them as they show (the parameter window is loaded before) or they
// change it while loading (the cluster dialog hides its remote frame for a cluster without FTP).
TEST_F(PlacementTest, WindowsLoadCentredOverTheMainWindowWithTheirRealSize)
{
    createTable();
    insertCluster("SALES_1");
    MDI_VYX main;
    main.setGeometry(40, 30, 1100, 760);
    ado::Connection unused;

    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"frmVersion", [] { return std::make_unique<frmVersion>(); }},
        {"frmGeneric", [this] { return std::unique_ptr<QWidget>(openWindow().release()); }},
        {"frmCluster", [&] { return std::make_unique<frmCluster>(unused); }},
        {"frmSelectDir", [] { return std::make_unique<frmSelectDir>(); }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        ScriptedMessageBoxes boxes;
        const std::unique_ptr<QWidget> form = window.make();
        form->show();
        EXPECT_NEAR(form->frameGeometry().center().x(), main.frameGeometry().center().x(), 1);
        EXPECT_NEAR(form->frameGeometry().center().y(), main.frameGeometry().center().y(), 1);
        form->hide();
    }
}

// The logon dialog is centred on the screen, not over the main window, however often it opens.
TEST_F(PlacementTest, TheLogonDialogIsCentredOnTheScreen)
{
    MDI_VYX main;
    main.setGeometry(40, 30, 700, 500);
    main.show();
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        frmODBCLogon logon(&main);
        logon.show();
        const QRect screen = logon.screen()->availableGeometry();
        EXPECT_NEAR(logon.frameGeometry().center().x(), screen.center().x(), 1);
        EXPECT_NEAR(logon.frameGeometry().center().y(), screen.center().y(), 1);
        logon.hide();
    }
}

} // namespace
