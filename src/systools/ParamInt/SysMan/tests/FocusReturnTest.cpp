// The parameter dialogs that close straight after a message box's answer give the focus back to
// the window that opened them, to the control that had it there.
#include "DialogsTestSupport.h"
#include "frmCluster.h"
#include "frmDirectories.h"
#include "frmSchemaList.h"

#include "ScriptedMessageBoxes.h"
#include "WindowEvents.h"
#include "host/WindowRules.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <ado/Connection.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using host::testsupport::processEventsUntil;
using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// These texts match the questions' endings or whole texts; keepPathQuestion is matched by
// containment because a reason comes before it.
const QString keepPathQuestion = "Do you want to keep this path?";
const QString keepChangesQuestion = "Do you want to keep your changes?";
const QString saveQuestion = "Do you want to save your changes?";
const QString noSchemaQuestion = "You don't have any Schemas selected. Continue?";

class FocusReturnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed on the application before any window below is shown.
        host::installWindowRules(*qApp);
        schemas = std::make_shared<VYXSchemas>();
        // Two schemas: only the first has a read directory, and the directories test edits the
        // second row.
        schemas->Add("WHSCOM12")->setReadDir("/load/com");
        schemas->Add("WHSHRM12");

        auto* layout = new QVBoxLayout(&opener);
        openerBox = new QLineEdit(&opener);
        openerButton = new QPushButton(QStringLiteral("Open"), &opener);
        layout->addWidget(openerBox);
        layout->addWidget(openerButton);
        // The focus is set only after the opener is shown active; if that fails, the test stops
        // here.
        ASSERT_TRUE(host::testsupport::showActive(opener));
        openerButton->setFocus();
    }

    std::unique_ptr<frmSchemaList> openSchemaList()
    {
        auto list = std::make_unique<frmSchemaList>();
        list->objVYXSchemas = schemas;
        list->m_sClusterSchemas = "HR";
        list->show();
        // Waits until the list is the active window, so the focus set next by the test lands in an
        // active window.
        processEventsUntil([&] { return QApplication::activeWindow() == list.get(); });
        return list;
    }

    std::unique_ptr<frmCluster> openCluster(const VYXClusterPtr& cluster)
    {
        // conn is never opened: the server callbacks make transactions do nothing, DeleteFromBB
        // report existing rows, and both writes return an empty message.
        auto dialog = std::make_unique<frmCluster>(conn);
        dialog->objVYXProps = model;
        dialog->objVYXClust = cluster;
        dialog->Operation = 0;
        dialog->setServerName("BB_AUTO_DS_TEST");
        SysMan::ClusterServer server;
        server.beginTrans = [] {};
        server.commitTrans = [] {};
        server.rollbackTrans = [] {};
        server.DeleteFromBB = [](const VYXCluster&, bool& rows) {
            rows = true;
            return QString();
        };
        server.obj2BB = [](const VYXCluster&) { return QString(); };
        dialog->server = server;
        dialog->show();
        processEventsUntil([&] { return QApplication::activeWindow() == dialog.get(); });
        return dialog;
    }

    // The opener is the active window again, with the focus where it was.
    void expectFocusBack(QWidget& window, QWidget* control)
    {
        // On failure, the active window's object name is printed, or "none".
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &window; }))
            << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName())
                                                            : "none");
        EXPECT_EQ(QApplication::focusWidget(), control);
    }

    QWidget opener;
    QLineEdit* openerBox = nullptr;
    QPushButton* openerButton = nullptr;
    VYXSchemasPtr schemas;
    ado::Connection conn;  // never opened: the cluster dialog's server is a stand-in
    VYXPropertiesPtr model = std::make_shared<VYXProperties>();
};

TEST_F(FocusReturnTest, DirectoriesKeptAfterTheQuestionGiveTheFocusBackToTheSchemaList)
{
    auto list = openSchemaList();
    auto* rows = list->findChild<QTreeWidget*>("lstSchemas");
    auto* editDirectories = list->findChild<QPushButton*>("cmdChangeDir");
    // Row 1 is WHSHRM12; the focus goes to the button, so the check is that the focus comes back
    // to that button.
    rows->setCurrentItem(rows->topLevelItem(1));
    editDirectories->setFocus();
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(keepPathQuestion, mb::Yes);
    dialogs_test::whenModal<frmDirectories>([&](frmDirectories& directories) {
        // The dialog is made active before typing, so the question box and the focus return start
        // from the directories dialog.
        processEventsUntil([&] { return QApplication::activeWindow() == &directories; });
        directories.findChild<QLineEdit*>("txtVYXReadDir")->setText("/no/such/folder");
        directories.findChild<QPushButton*>("cmdOk")->click();
    });
    editDirectories->click();
    // Answering Yes keeps the missing path, and the list shows it in the row's second column.
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "/no/such/folder");
    expectFocusBack(*list, editDirectories);
}

TEST_F(FocusReturnTest, DialogsClosedByTheAnswerGiveTheFocusBackToTheirOpener)
{
    // Each case opens a dialog from the opener, changes something, scripts the answer, clicks, and
    // returns the dialog so it stays alive for the visibility check.
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>(ScriptedMessageBoxes&)> closeAfterAnswer;
    } cases[] = {
        {"schema list, No to keeping the changes",
         [this](ScriptedMessageBoxes& boxes) -> std::unique_ptr<QWidget> {
             auto list = openSchemaList();
             // Checking a schema counts as a change, so Cancel asks whether to keep it.
             list->findChild<QTreeWidget*>("lstSchemas")->topLevelItem(0)->setCheckState(0, Qt::Checked);
             boxes.expect(keepChangesQuestion, mb::No);
             list->findChild<QPushButton*>("cmdCancel")->click();
             return list;
         }},
        {"cluster dialog, No to saving the changes",
         [this](ScriptedMessageBoxes& boxes) -> std::unique_ptr<QWidget> {
             auto dialog = openCluster(model->Clusters()->Add("A"));
             // The new interval makes Cancel ask to save; No closes without saving.
             dialog->findChild<QLineEdit*>("txtInterval")->setText("20");
             boxes.expect(saveQuestion, mb::No);
             dialog->findChild<QPushButton*>("cmdCancel")->click();
             return dialog;
         }},
        {"cluster dialog, Yes to going on without schemas",
         [this](ScriptedMessageBoxes& boxes) -> std::unique_ptr<QWidget> {
             auto dialog = openCluster(model->Clusters()->Add("B"));
             dialog->findChild<QLineEdit*>("txtInterval")->setText("20");
             // No schema is selected, so OK asks; Yes goes on and closes the dialog.
             boxes.expect(noSchemaQuestion, mb::Yes);
             dialog->findChild<QPushButton*>("cmdOk")->click();
             return dialog;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The focus starts on the opener's box rather than its button, so the check shows exactly
        // which control got it back.
        openerBox->setFocus();
        ScriptedMessageBoxes boxes;
        const std::unique_ptr<QWidget> closed = c.closeAfterAnswer(boxes);
        EXPECT_FALSE(closed->isVisible());
        expectFocusBack(opener, openerBox);
    }
}

} // namespace
