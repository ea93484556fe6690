/*
 * Tests the main window and the start-up of the system management console. It checks the menu
 * bar's tree, what happens when menu items launch programs that cannot start, SysMan::RunProgram,
 * and the order in which SysMan::StartUp closes the splash and shows the window. It also checks
 * that the about box shows the version read from the installation data. TemporaryRegistry supplies
 * that installation data for the span of each test or case.
 */
#include "MDI_VYX.h"
#include "SysManModule.h"
#include "frmSplash.h"
#include "frmVersion.h"
#include "host/WidgetMessageBoxes.h"

#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;

namespace {

TEST(ShellTest, MenuTreeHasTheNamedItemsInOrder)
{
    MDI_VYX window;
    EXPECT_EQ(window.windowTitle(), "QuorVYX System Management");
    // Expected menus in bar order, each with its items; an empty caption marks a separator.
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<std::pair<const char*, const char*>> items;
    } menus[] = {
        {"mnuFile", "&File", {{"mnuExit", "E&xit"}}},
        {"mnuSysMan", "&Broadbase", {{"mnuParam", "&Configure Parameters"}, {"mnuCompare", "Compare &Broadbase Scripts"}}},
        {"mnuCubes",
         "&Cubes",
         {{"mnuImportTQD", "&Import..."},
          {"mnuExportTQD", "&Export..."},
          {"mnuSep", ""},
          {"mnuCubeRefresh", "&Process..."},
          {"mnuSep2", ""},
          {"mnuMetaData", "&Metadata reports"}}},
        {"mnuHelp", "&Help", {{"mnuVersion", "&Version"}}},
    };
    const QList<QAction*> bar = window.menuBar()->actions();
    // Four top-level menus, each with a submenu whose actions are compared in order.
    ASSERT_EQ(bar.size(), 4);
    for (size_t m = 0; m < std::size(menus); ++m) {
        SCOPED_TRACE(menus[m].name);
        EXPECT_EQ(bar[m]->objectName(), menus[m].name);
        EXPECT_EQ(bar[m]->text(), menus[m].caption);
        const QList<QAction*> items = bar[m]->menu()->actions();
        ASSERT_EQ(items.size(), qsizetype(menus[m].items.size()));
        for (qsizetype i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->objectName(), menus[m].items[i].first);
            EXPECT_EQ(items[i]->text(), menus[m].items[i].second);
            // A separator is expected exactly where the caption is empty.
            EXPECT_EQ(items[i]->isSeparator(), std::string(menus[m].items[i].second).empty());
        }
    }
}

TEST(ShellTest, ProgramThatCannotStartGivesOneBox)
{
    // Points the installation at a folder that does not exist, so every program below fails to
    // start.
    TemporaryRegistry registry(TemporaryRegistry::installation("1.2", QDir::tempPath() + "/no-such-utils"));
    MDI_VYX window;
    struct Case {
        const char* item;
        const char* program;
    } cases[] = {
        {"mnuImportTQD", "CubeDefReader"},
        {"mnuExportTQD", "CubeDefWriter"},
        {"mnuCubeRefresh", "CubeRefresh"},
        {"mnuCompare", "SchemaCompare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ScriptedMessageBoxes boxes;
        // The message is the fixed text followed by the program's full path under the installation
        // folder.
        boxes.expect("Error occurred during running the :" + QDir::tempPath() + "/no-such-utils/" + c.program);
        window.findChild<QAction*>(c.item)->trigger();
        ASSERT_EQ(boxes.shown().size(), 1);
        // A plain box: style 0 and no title of its own.
        EXPECT_EQ(boxes.shown()[0].style, 0);
        EXPECT_EQ(boxes.shown()[0].title, "");  // the program title is set by the program itself
    }
    // The console is still usable afterwards.
    EXPECT_TRUE(window.findChild<QAction*>("mnuVersion")->isEnabled());
}

TEST(ShellTest, RunProgramStartsAnExistingProgram)
{
    ScriptedMessageBoxes boxes;
    // RunProgram returns a positive value for a program that starts, and shows no box.
    EXPECT_GT(SysMan::RunProgram("/bin/true"), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShellTest, StartUpWaitsForTheTimerAndAKeyClosesTheSplashEarly)
{
    frmSplash splash;
    MDI_VYX window;
    QStringList order;
    QObject::connect(&splash, &frmSplash::closed, [&] { order << "splash closed"; });
    // Records whether the main window was already visible when the start-up timer elapsed.
    QObject::connect(&window, &MDI_VYX::startupTimerElapsed, [&] {
        order << (window.isVisible() ? "timer fired, main shown" : "timer fired");
    });
    // The key press comes 50 ms in, while StartUp is still processing events and the splash is up.
    QTimer::singleShot(50, [&] {
        order << (splash.isVisible() ? "key on visible splash" : "key on hidden splash");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(&splash, &press);
    });

    // StartUp returns only after the start-up timer has fired, so every recorded event is in the
    // list when the test checks it.
    SysMan::StartUp(splash, window);

    // A key closes the splash before the timer, and the main window is not visible yet when the
    // timer fires; it is shown after the timer.
    EXPECT_EQ(order, QStringList({"key on visible splash", "splash closed", "timer fired"}));
    EXPECT_TRUE(window.startupTimerFired());
    EXPECT_TRUE(window.isVisible());
    // The main window is shown maximised.
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(splash.isVisible());
    window.close();
}

TEST(ShellTest, StartUpWithoutAKeyClosesTheSplashAfterTheTimer)
{
    frmSplash splash;
    MDI_VYX window;
    QStringList order;
    QObject::connect(&splash, &frmSplash::closed, [&] { order << "splash closed"; });
    QObject::connect(&window, &MDI_VYX::startupTimerElapsed, [&] {
        order << (splash.isVisible() ? "timer fired, splash shown" : "timer fired");
    });
    SysMan::StartUp(splash, window);
    // Without a key, the splash is still up when the timer fires and closes only after it.
    EXPECT_EQ(order, QStringList({"timer fired, splash shown", "splash closed"}));
    window.close();
}

TEST(ShellTest, AboutBoxShowsTheInstalledVersion)
{
    struct Case {
        QByteArray registry;
        const char* shown;
    } cases[] = {
        {TemporaryRegistry::installation("1.2"), "1.2"},
        {TemporaryRegistry::installation(""), ""},
        {QByteArray(), ""},
    };
    for (const Case& c : cases) {
        TemporaryRegistry registry(c.registry);
        frmVersion about;
        EXPECT_EQ(about.windowTitle(), "About QuorVYX");
        EXPECT_EQ(about.findChild<QLabel*>("lblVYXVersion")->text(), c.shown);
        auto* ok = about.findChild<QPushButton*>("cmdOk");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        about.show();
        // A window manager shows the whole title only where the window is as wide as the title bar needs.
        EXPECT_GE(about.width(), host::titleBarWidth(about, about.windowTitle()));
        // OK closes the about box.
        ok->click();
        EXPECT_FALSE(about.isVisible());
    }
}

} // namespace
