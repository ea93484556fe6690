// The operation state with its one-error gate, the error box and the wait box.
#include "Core.h"
#include "frmMessage.h"

#include "EngineTestSupport.h"
#include "ScriptedMessageBoxes.h"

#include "host/Environment.h"
#include "host/Error.h"
#include "host/MessageBoxStyle.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using host::testsupport::ScriptedMessageBoxes;

// Operation state and the wait window outlive each test, so every test starts idle and ends with
// the wait box hidden and the state idle again.
class CoreState : public ::testing::Test {
protected:
    void SetUp() override { setOperationState(StateIdle); }
    void TearDown() override
    {
        HideWait();
        setOperationState(StateIdle);
    }
};

// With an empty title ShowError fills in and writes back the default caption, shows an OK box with
// an exclamation icon and sets StateErrorShown; later errors stay silent until another state is
// set, after which a given title is used as is.
TEST_F(CoreState, OneErrorPerOperationUntilTheStateChanges)
{
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("first"));
    QString title;
    ShowError(QStringLiteral("first"), title);
    EXPECT_EQ(title, QStringLiteral("QuorVYX Differ - Error")); // written back to the caller
    EXPECT_EQ(OperationState(), StateErrorShown);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].style, host::mb::OkOnly | host::mb::Exclamation);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("QuorVYX Differ - Error"));

    ShowError(QStringLiteral("second, held back"));
    EXPECT_EQ(boxes.shown().size(), 1);

    setOperationState(StateComparing);
    boxes.expect(QStringLiteral("third"));
    ShowError(QStringLiteral("third"), QStringLiteral("Error"));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Error"));
}

// ShowWait adds a line asking to wait below the message and disables only the top-level window
// named frmSchemas, leaving frmMain enabled; HideWait hides the box and enables frmSchemas again.
TEST_F(CoreState, TheWaitBoxShowsTheMessageAndDisablesTheWizardsUntilHidden)
{
    auto schemas = std::make_unique<QWidget>();
    schemas->setObjectName(QStringLiteral("frmSchemas"));
    schemas->show();
    auto other = std::make_unique<QWidget>();
    other->setObjectName(QStringLiteral("frmMain"));
    other->show();

    ShowWait(QStringLiteral("Exporting schema WHSCOM12"));
    frmMessage& box = WaitWindow();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("QuorVYX Difference Detector"));
    EXPECT_EQ(box.lblMsg()->text(), QStringLiteral("Exporting schema WHSCOM12\r\nPlease wait..."));
    EXPECT_EQ(box.lblMsg()->objectName(), QStringLiteral("lblMsg"));
    EXPECT_FALSE(schemas->isEnabled());
    EXPECT_TRUE(other->isEnabled());

    HideWait();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(schemas->isEnabled());
}

// Even when the gate holds the message back, ShowError first hides the wait box and enables the
// window named frmScripts.
TEST_F(CoreState, AnErrorHidesTheWaitBoxFirstEvenWhenItShowsNothing)
{
    auto scripts = std::make_unique<QWidget>();
    scripts->setObjectName(QStringLiteral("frmScripts"));
    scripts->show();
    setOperationState(StateErrorShown);
    ShowWait(QStringLiteral("Comparing scripts"));
    ShowError(QStringLiteral("held back"));
    EXPECT_FALSE(WaitWindow().isVisible());
    EXPECT_TRUE(scripts->isEnabled());
}

// setMessage without a title keeps the caption already set. The box has a fixed size and no close
// button, and UnloadWaitWindow removes it from the top-level windows.
TEST_F(CoreState, TheWaitWindowKeepsItsCaptionForAnEmptyTitleAndGoesWhenUnloaded)
{
    frmMessage& box = WaitWindow();
    box.setMessage(QStringLiteral("one"), QStringLiteral("Title"));
    box.setMessage(QStringLiteral("two"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Title"));
    EXPECT_EQ(box.lblMsg()->text(), QStringLiteral("two"));
    EXPECT_EQ(box.size(), QSize(host::twipsToPixels(6780), host::twipsToPixels(1455)));
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
    UnloadWaitWindow();
    bool found = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        found = found || widget->objectName() == QStringLiteral("frmMessage");
    EXPECT_FALSE(found);
    HideWait(); // no window: nothing to do
}

// DescriptionOf takes the description of a host::Error and the what() text of any other exception.
TEST(CoreDescription, HostErrorsGiveTheirDescriptionOthersTheirText)
{
    EXPECT_EQ(DescriptionOf(host::Error(5, QStringLiteral("described"), QStringLiteral("x"))), QStringLiteral("described"));
    EXPECT_EQ(DescriptionOf(std::runtime_error("plain")), QStringLiteral("plain"));
}

} // namespace
