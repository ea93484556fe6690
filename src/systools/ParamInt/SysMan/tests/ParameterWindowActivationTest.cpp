// The parameter window refills its list where its own work changed it (at load, after its dialogs,
// after a delete), never because the window system activated it again: a closed message box or the
// user coming back from another program leaves the list and the user's selection as they were.
#include "ParameterDialogs.h"
#include "frmGeneric.h"

#include "ParameterWindowTestSupport.h"

#include "WindowEvents.h"

#include "host/WidgetMessageBoxes.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"

#include <QAbstractButton>
#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace paramwindow_test;

namespace {

class ParameterWindowActivationTest : public BroadbaseTest {
protected:
    void SetUp() override
    {
        BroadbaseTest::SetUp();
        previousBoxes_ = host::setMessageBoxService(std::make_shared<host::WidgetMessageBoxes>());
        createTable();
        // Saved as the cluster dialog saves them: rows and a script each.
        parammodel::VYXProperties model;
        for (const QString name : {"AAA", "BBB", "CCC", "DDD"}) {
            auto cluster = model.Clusters()->Add(name);
            cluster->setInterVal(15);
            cluster->setTimeOut(90);
            ASSERT_EQ(cluster->obj2BB(admin), "");
        }
        window = openWindow();
        // The cluster dialog's double saves nothing; the window remembers the cluster edited last.
        SysMan::ParameterDialogs dialogs;
        dialogs.editCluster = [](QWidget*, ado::Connection&, const parammodel::VYXPropertiesPtr&,
                                 const parammodel::VYXClusterPtr&, int, const QString&) { return QString(); };
        window->setDialogs(dialogs);
        ASSERT_TRUE(host::testsupport::showActive(*window));
        list()->setCurrentItem(list()->findItems("DDD", Qt::MatchExactly).first());
        window->cmdSelect_Click();
        ASSERT_EQ(window->rememberedCluster(), "DDD");
        ASSERT_EQ(selected(), "DDD");
    }
    void TearDown() override
    {
        window.reset();
        host::setMessageBoxService(previousBoxes_);
    }

    QTreeWidget* list() const { return window->findChild<QTreeWidget*>("lstCluster"); }
    QString selected() const
    {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            names << list()->topLevelItem(i)->text(0);
        return names;
    }
    void pressKey(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(list(), &release);
    }
    // Delete on the list, answered in the real message box by pressing the button.
    void deleteAnswering(QMessageBox::StandardButton answer)
    {
        QString asked;
        whenModalShows<QMessageBox>([&asked, answer](QMessageBox& box) {
            asked = box.text();
            box.button(answer)->click();
        });
        pressKey(Qt::Key_Delete);
        EXPECT_TRUE(asked.startsWith("Do you want to delete cluster BBB")) << asked.toStdString();
        // The window manager hands the activation back to the window the box stood over.
        ASSERT_TRUE(host::testsupport::showActive(*window));
        host::testsupport::processEventsUntil([] { return false; });
    }

    std::shared_ptr<host::MessageBoxService> previousBoxes_;
    std::unique_ptr<frmGeneric> window;
};

TEST_F(ParameterWindowActivationTest, AnsweringNoInARealMessageBoxKeepsTheSelectionAndYesDeletesIt)
{
    pressKey(Qt::Key_Up);
    pressKey(Qt::Key_Up);
    ASSERT_EQ(selected(), "BBB");

    deleteAnswering(QMessageBox::No);
    EXPECT_EQ(selected(), "BBB");
    EXPECT_EQ(listed(), QStringList({"AAA", "BBB", "CCC", "DDD"}));

    deleteAnswering(QMessageBox::Yes);
    EXPECT_EQ(listed(), QStringList({"AAA", "CCC", "DDD"}));
    EXPECT_EQ(genericScripts(), QStringList({"RUN_AAA", "RUN_CCC", "RUN_DDD"}));
    QStringList clusters;
    for (const QString& row : rows())
        clusters << row.section('|', 0, 0);
    clusters.removeDuplicates();
    EXPECT_EQ(clusters, QStringList({"AAA", "CCC", "DDD"}));
}

// Leaving the program and coming back, as the window system tells it: the list stays as it is.
TEST_F(ParameterWindowActivationTest, ComingBackFromAnotherProgramDoesNotRefillTheList)
{
    list()->setCurrentItem(list()->findItems("BBB", Qt::MatchExactly).first());
    // A refill makes new items, which would not carry this mark.
    constexpr int markRole = Qt::UserRole + 1;
    list()->topLevelItem(0)->setData(0, markRole, true);

    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QApplication::sendEvent(qApp, &active);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window.get(), &activate);
    QEvent activationChange(QEvent::ActivationChange);
    QApplication::sendEvent(window.get(), &activationChange);

    EXPECT_TRUE(list()->topLevelItem(0)->data(0, markRole).toBool());
    EXPECT_EQ(selected(), "BBB");
}

} // namespace
