#include "BBConnect.h"
#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"
#include "frmMain.h"
#include "frmMessage.h"
#include "frmSchemas.h"
#include "frmScripts.h"

#include "QuietWindow.h"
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
using host::testsupport::goesQuiet;
using host::testsupport::nameOfLength;
using host::testsupport::pathOfLength;
using host::testsupport::usersPathLength;
using host::testsupport::RecordingDesktop;
using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;

namespace {

// The demo's warehouse schemas and server scripts, exported earlier, and the demo medium's originals.
const QStringList demoSchemas = {"WHSCOM12", "WHSSAL12", "WHSFIN12", "WHSINV12", "WHSHRM12"};
// The longest schema and script names the warehouse keeps.
constexpr int nameLength = 50;

class WindowTextFitTest : public ::testing::Test {
protected:
    WindowTextFitTest() { mainWindow.show(); }

    // Exports of the given schemas, with two server scripts each, in folders whose paths begin as
    // given, and the installation medium's originals of the same schemas.
    void prepare(const QStringList& schemas, const QStringList& scripts, const QString& exportsFolder,
                 const QString& originalsFolder)
    {
        originals = work.folder(originalsFolder);
        exports = work.folder(exportsFolder);
        for (const QString& schema : schemas) {
            formtest::makeExport(
                exports, schema,
                {{QStringLiteral("scripts.sql"),
                  formtest::scriptsFile(schema, {{scripts.value(0), QStringLiteral("// loads")},
                                                 {scripts.value(1), QStringLiteral("// polls")}})}});
            formtest::makeExport(originals, schema);
        }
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
            EXPECT_TRUE(goesQuiet(&wizard));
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
        EXPECT_TRUE(goesQuiet(&wizard));
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
        side->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click();
        settle();
        EXPECT_TRUE(goesQuiet(&wizard));
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
        side->findChild<QPushButton*>(QStringLiteral("cmdAdvanced"))->click();
    }

    // Every window of the comparison program at its start size and at its minimum size: no text is cut;
    // and shown and left alone, each does no work beyond the status bar's refresh.
    void checkEveryWindow()
    {
        ScriptedMessageBoxes boxes;
        TemporaryRegistry registry(TemporaryRegistry::installation(QStringLiteral("1.2"), work.path() + QStringLiteral("/tools")));

        const QList<std::pair<const char*, std::function<void()>>> windows = {
            {"frmMain",
             [] {
                 frmMain window;
                 window.show();
                 settle();
                 EXPECT_TRUE(goesQuiet(&window, {QStringLiteral("Timer1")}));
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
                     EXPECT_TRUE(goesQuiet(&WaitWindow())) << message.toStdString();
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

    formtest::WorkArea work;
    RecordingDesktop desktop;
    QWidget mainWindow;
    QString originals;
    QString exports;
};

// With the demo's schemas and scripts.
TEST_F(WindowTextFitTest, EveryComparisonWindowShowsItsTextsWhole)
{
    prepare(demoSchemas, {QStringLiteral("CONTROL_NOPOLL"), QStringLiteral("PollGetQuorFiles")}, QStringLiteral("exports"),
            QStringLiteral("medium/QVYX Setup/QuorVYX Files/Modeler Templates"));
    checkEveryWindow();
}

// With schema and script names as long as the server keeps them, in export folders of users' lengths.
TEST_F(WindowTextFitTest, EveryComparisonWindowShowsUsersLongValuesWhole)
{
    QStringList schemas;
    for (const QString& schema : demoSchemas)
        schemas << nameOfLength(schema + QStringLiteral("_HUMAN_RESOURCES_HISTORY_"), nameLength);
    const QStringList scripts = {nameOfLength(QStringLiteral("CONTROL_NOPOLL_"), nameLength),
                                 nameOfLength(QStringLiteral("PollGetQuorFiles_"), nameLength)};
    const QString exportsFolder = pathOfLength(QStringLiteral("exports/a very long folder name for the schema exports "
                                                              "of the human resources warehouse"),
                                               usersPathLength - int(work.path().size()) - 1);
    prepare(schemas, scripts, exportsFolder, QStringLiteral("medium/QVYX Setup/QuorVYX Files/Modeler Templates"));
    checkEveryWindow();
}

} // namespace
