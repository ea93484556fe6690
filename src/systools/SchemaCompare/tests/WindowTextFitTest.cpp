#include "BBConnect.h"
#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSchemas.h"
#include "frmScripts.h"

#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"
#include "TextFit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::RecordingDesktop;
using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;

namespace {

// The demo's warehouse schemas and server scripts, exported earlier, and the demo medium's originals.
const QStringList demoSchemas = {"WHSCOM12", "WHSSAL12", "WHSFIN12", "WHSINV12", "WHSHRM12"};

class WindowTextFitTest : public ::testing::Test {
protected:
    WindowTextFitTest()
    {
        originals = work.folder(QStringLiteral("medium/QVYX Setup/QuorVYX Files/Modeler Templates"));
        exports = work.folder(QStringLiteral("exports"));
        for (const QString& schema : demoSchemas) {
            formtest::makeExport(
                exports, schema,
                {{QStringLiteral("scripts.sql"),
                  formtest::scriptsFile(schema, {{QStringLiteral("CONTROL_NOPOLL"), QStringLiteral("// loads")},
                                                 {QStringLiteral("PollGetQuorFiles"), QStringLiteral("// polls")}})}});
            formtest::makeExport(originals, schema);
        }
        mainWindow.show();
    }

    static void settle() { QApplication::processEvents(); }

    // Checks the wizard on each of its pages, going forward with its own button.
    static void checkEveryPage(QWidget& wizard)
    {
        auto* tabs = wizard.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        for (int page = 0; page < tabs->count(); ++page) {
            SCOPED_TRACE(page);
            if (page > 0)
                wizard.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            settle();
            ASSERT_EQ(tabs->currentIndex(), page);
            EXPECT_TRUE(allTextsFit(&wizard));
            EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
        }
    }

    static void useExports(DiffEnvironment* side, const QString& folder)
    {
        side->findChild<QRadioButton*>(QStringLiteral("optUseExistingExport"))->click();
        side->findChild<DirCtrl*>(QStringLiteral("dirExport"))->setPath(folder);
    }

    // A server side as the user sees it with the advanced options open, and for a server elsewhere
    // (where a wizard allows one) with its exchange folders asked for.
    static void checkServerSide(QWidget& wizard, DiffEnvironment* side, const QString& server)
    {
        side->findChild<QRadioButton*>(QStringLiteral("optBBExport"))->click();
        side->findChild<QLineEdit*>(QStringLiteral("txtBBServer"))->setText(server);
        settle();
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
        side->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click();
        settle();
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
        side->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click();
    }

    formtest::WorkArea work;
    RecordingDesktop desktop;
    QWidget mainWindow;
    QString originals;
    QString exports;
};

// Every window of the comparison program at its start size and at its minimum size: no text is cut.
TEST_F(WindowTextFitTest, EveryComparisonWindowShowsItsTextsWhole)
{
    ScriptedMessageBoxes boxes;
    TemporaryRegistry registry(TemporaryRegistry::installation(QStringLiteral("1.2"), work.path() + QStringLiteral("/tools")));

    const QList<std::pair<const char*, std::function<void()>>> windows = {
        {"frmMain",
         [] {
             frmMain window;
             window.show();
             settle();
             EXPECT_TRUE(allTextsFit(&window));
             EXPECT_TRUE(allTextsFitAtMinimumSize(&window));
             window.hide();
         }},
        {"frmMessage",
         [] {
             for (const QString& message :
                  {QStringLiteral("Preparing schema WHSSAL12"), QStringLiteral("Exporting schema WHSSAL12"),
                   QStringLiteral("Getting script \"WHSSAL12\".\"PollGetQuorFiles\""), QStringLiteral("Comparing scripts")}) {
                 ShowWait(message);
                 settle();
                 EXPECT_TRUE(allTextsFit(&WaitWindow())) << message.toStdString();
                 EXPECT_TRUE(allTextsFitAtMinimumSize(&WaitWindow())) << message.toStdString();
             }
             HideWait();
         }},
        {"frmSchemas",
         [this] {
             frmSchemas wizard(&mainWindow);
             wizard.show();
             auto* side = wizard.findChild<DiffEnvironment*>(QStringLiteral("DiffEnvironment1"));
             checkServerSide(wizard, side, LocalServerName());
             useExports(side, exports);
             wizard.findChild<DirCtrl*>(QStringLiteral("dirOriginals"))->setPath(originals);
             checkEveryPage(wizard);
             wizard.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
         }},
        {"frmScripts",
         [this] {
             frmScripts wizard(&mainWindow);
             wizard.show();
             auto* first = wizard.findChild<DiffEnvironment*>(QStringLiteral("DiffEnvironment1"));
             auto* second = wizard.findChild<DiffEnvironment*>(QStringLiteral("DiffEnvironment2"));
             checkServerSide(wizard, first, QStringLiteral("bbhost.warehouse.example"));
             useExports(first, exports);
             useExports(second, exports);
             checkEveryPage(wizard);
             wizard.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
         }},
    };
    for (const auto& [name, check] : windows) {
        SCOPED_TRACE(name);
        check();
    }
}

} // namespace
