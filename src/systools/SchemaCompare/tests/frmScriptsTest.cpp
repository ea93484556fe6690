/*
 * Tests the three-page script comparison wizard frmScripts by driving its widgets as a user would.
 * Each test writes export folders holding a scripts.sql, opens the wizard over a main window, sets
 * each side's location and advances with the OK button. It then picks one script per side and
 * checks the report file, the prepared script files, message boxes and saved settings. Every
 * widget is found by its object name, so renaming a child breaks these lookups. RecordingDesktop
 * records the text files the wizard asks the desktop to open, and ScriptedMessageBoxes checks the
 * boxes shown while it lives.
 */
#include "frmScripts.h"

#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"
#include "LocalBroadbase.h"
#include "ScriptList.h"
#include "frmMessage.h"

#include "ScriptedMessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>
#include <optional>

using host::testsupport::RecordingDesktop;
using host::testsupport::ScriptedMessageBoxes;

namespace {

class frmScriptsTest : public ::testing::Test {
protected:
    // Creates the two export folders in the work area and shows the main window, so tests can see
    // the wizard hide it and show it again on close or cancel.
    frmScriptsTest()
    {
        first = work.folder(QStringLiteral("first"));
        second = work.folder(QStringLiteral("second"));
        mainWindow.show();
    }

    void exportScripts(const QString& root, const QMap<QString, QString>& scripts)
    {
        // Every export uses the one name WHSSAL12 and a single scripts.sql built from the
        // name-to-body map; the report header quotes that name, as in "WHSSAL12"."LOAD".
        formtest::makeExport(root, QStringLiteral("WHSSAL12"),
                             {{QStringLiteral("scripts.sql"), formtest::scriptsFile(QStringLiteral("WHSSAL12"), scripts)}});
    }

    DiffEnvironment* side(int number)
    {
        // Sides are numbered 1 and 2 to match the object names DiffEnvironment1 and
        // DiffEnvironment2; any other number yields null, which callers dereference unchecked.
        return wizard->findChild<DiffEnvironment*>(QStringLiteral("DiffEnvironment%1").arg(number));
    }
    ScriptList* list(int number) { return wizard->findChild<ScriptList*>(QStringLiteral("scrList%1").arg(number)); }
    QTabWidget* tabs() { return wizard->findChild<QTabWidget*>(QStringLiteral("SSTab1")); }
    QPushButton* okButton() { return wizard->findChild<QPushButton*>(QStringLiteral("cmdOK")); }
    void useExports(int number, const QString& folder)
    {
        // Switches the side from a server to an existing export, then points its folder control at
        // the given path.
        side(number)->findChild<QRadioButton*>(QStringLiteral("optUseExistingExport"))->click();
        side(number)->findChild<DirCtrl*>(QStringLiteral("dirExport"))->setPath(folder);
    }
    void open()
    {
        // The wizard is parented to mainWindow but owned by the unique_ptr; calling open again
        // destroys any earlier wizard before the new one takes its place.
        wizard = std::make_unique<frmScripts>(&mainWindow);
        wizard->show();
    }
    // Both sides on their exports, and on the third page.
    void openOnScripts()
    {
        open();
        useExports(1, first);
        useExports(2, second);
        // The first click leaves Location 1 and checks only side 1; the second leaves Location 2,
        // which lands on Select Scripts at index 2.
        okButton()->click();
        okButton()->click();
        // ASSERT_EQ in a void helper only returns from the helper, so a failure here is recorded
        // but the calling test keeps running.
        ASSERT_EQ(tabs()->currentIndex(), 2);
    }
    void pick(int number, const QString& script)
    {
        auto* view = list(number)->findChild<QTreeWidget*>(QStringLiteral("lstScripts"));
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            // Scripts are matched by the text in column 1 of the tree, not column 0.
            if (view->topLevelItem(i)->text(1) == script) {
                formtest::clickRow(view, view->topLevelItem(i));
                return;
            }
        }
        // A missing name fails the test without stopping it, so the later compare sees that side
        // with no pick.
        ADD_FAILURE() << "no script " << script.toStdString();
    }
    // Compares the script LOAD of this computer's server (side 1) with LOAD of an export holding
    // this body (side 2).
    void compareServersLoadWith(const QString& exportedBody)
    {
        // Only side 2 is an export; side 1 stays on the default server and gets only the local
        // password.
        exportScripts(second, {{QStringLiteral("LOAD"), exportedBody}});
        open();
        side(1)->findChild<QLineEdit*>(QStringLiteral("txtPswd"))
            ->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
        okButton()->click();
        // Reaching index 1 proves the server side passed its check with that password.
        ASSERT_EQ(tabs()->currentIndex(), 1);
        useExports(2, second);
        okButton()->click();
        ASSERT_EQ(tabs()->currentIndex(), 2);
        pick(1, QStringLiteral("LOAD"));
        pick(2, QStringLiteral("LOAD"));
        okButton()->click();
    }
    // The report is always Script1.Script2.txt in WorkFolder, whatever the scripts are called, and
    // is read as Latin-1.
    QString report() const { return QString::fromLatin1(formtest::readFile(WorkFolder() + QStringLiteral("/Script1.Script2.txt"))); }

    formtest::WorkArea work;
    // Tests set desktop.opens to false to make opening the report fail.
    RecordingDesktop desktop;
    QWidget mainWindow;
    QString first;
    QString second;
    // Declared last so it is destroyed first: if mainWindow went first it would delete its child
    // wizard, and the unique_ptr would then delete it again.
    std::unique_ptr<frmScripts> wizard;
};

TEST_F(frmScriptsTest, LoadsOnTheFirstPageWithItsTexts)
{
    open();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Compare scripts"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Location 1"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Location 2"));
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("Select Scripts"));
    EXPECT_EQ(okButton()->text(), QStringLiteral("C&ontinue"));
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("lblLocation1"))->text(), QStringLiteral("Enter the location of Script 1:"));
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("lblLocation2"))->text(), QStringLiteral("Enter the location of Script 2:"));
    EXPECT_EQ(list(1)->findChild<QLabel*>(QStringLiteral("lblScripts"))->text(), QStringLiteral("Script &1:"));
    EXPECT_EQ(list(2)->findChild<QLabel*>(QStringLiteral("lblScripts"))->text(), QStringLiteral("Script &2:"));
    // Servers of other computers are allowed, but the exchange folders are never asked for.
    side(1)->findChild<QLineEdit*>(QStringLiteral("txtBBServer"))->setText(QStringLiteral("otherhost"));
    EXPECT_TRUE(side(1)->findChild<QLineEdit*>(QStringLiteral("txtBBServer"))->isEnabled());
    EXPECT_FALSE(side(1)->findChild<QLineEdit*>(QStringLiteral("txtBBExportDir"))->isVisibleTo(side(1)));
    // Opening the wizard hides the main window.
    EXPECT_FALSE(mainWindow.isVisible());
    // The wizard opens at a fixed 488 by 486 size.
    EXPECT_EQ(wizard->size(), QSize(488, 486));
}

TEST_F(frmScriptsTest, ComparesTwoScriptsAndOpensTheReportWithItsHeader)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("select 1;\r\nselect 2;")}});
    exportScripts(second, {{QStringLiteral("LOAD2"), QStringLiteral("select 1;\r\nselect 3;")}});
    openOnScripts();
    EXPECT_EQ(okButton()->text(), QStringLiteral("C&ompare"));
    pick(1, QStringLiteral("LOAD"));
    pick(2, QStringLiteral("LOAD2"));

    okButton()->click();

    ASSERT_EQ(desktop.textFiles, QStringList{WorkFolder() + QStringLiteral("/Script1.Script2.txt")});
    const QStringList lines = report().split(QStringLiteral("\r\n"));
    // Six header lines, a non-empty seventh whose text is not checked, and a blank eighth need at
    // least nine parts after splitting on CRLF.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{QStringLiteral("Comparing Script \"WHSSAL12\".\"LOAD\""),
                                            QStringLiteral("  Location: Exports in ") + first, QString(),
                                            QStringLiteral("Against Script \"WHSSAL12\".\"LOAD2\""),
                                            QStringLiteral("  Location: Exports in ") + second, QString()}));
    EXPECT_FALSE(lines.at(6).isEmpty());
    EXPECT_EQ(lines.at(7), QString());
    EXPECT_TRUE(report().contains(QStringLiteral("select 3;")));
    // The prepared copy of side 1 holds its body with a trailing CRLF added, so "select
    // 1;\r\nselect 2;" becomes "select 1;\r\nselect 2;\r\n".
    EXPECT_EQ(formtest::readFile(PreparedFolder() + QStringLiteral("/Script1")), QByteArray("select 1;\r\nselect 2;\r\n"));
    // The run leaves the operation state idle.
    EXPECT_EQ(OperationState(), StateIdle);
}

// A report the desktop cannot show is named in a box, so that the user can open it another way.
TEST_F(frmScriptsTest, AReportTheViewerCannotShowIsNamedInAnErrorBox)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("select 1;")}});
    exportScripts(second, {{QStringLiteral("LOAD"), QStringLiteral("select 2;")}});
    const QString expected = QStringLiteral("Can't open the text viewer for the report\r\n") + WorkFolder()
                             + QStringLiteral("/Script1.Script2.txt");
    for (const bool namedViewer : {false, true}) {
        SCOPED_TRACE(namedViewer ? "QUORVYX_TEXT_EDITOR names no program" : "the desktop has no program for text");
        desktop.opens = false;
        std::optional<formtest::MissingTextViewer> missing;
        if (namedViewer)
            missing.emplace();
        ScriptedMessageBoxes boxes;
        boxes.expect(expected);
        openOnScripts();
        pick(1, QStringLiteral("LOAD"));
        pick(2, QStringLiteral("LOAD"));
        okButton()->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().title, QStringLiteral("QuorVYX Differ - Error"));
        EXPECT_EQ(boxes.shown().first().style, host::mb::OkOnly | host::mb::Exclamation);
        // The report is still written even though it cannot be shown.
        EXPECT_TRUE(report().contains(QStringLiteral("select 2;")));
        EXPECT_EQ(OperationState(), StateIdle);
        wizard.reset();
    }
}

TEST_F(frmScriptsTest, TwoEqualScriptsGiveNoDifferences)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("select 1;")}});
    // The only difference is a doubled space, which the comparison reports as no difference.
    exportScripts(second, {{QStringLiteral("LOAD"), QStringLiteral("select  1;")}});
    openOnScripts();
    pick(1, QStringLiteral("LOAD"));
    pick(2, QStringLiteral("LOAD"));
    okButton()->click();
    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().endsWith(QStringLiteral("\r\n\r\nNo differences found.\r\n")));
}

TEST_F(frmScriptsTest, ComparesAScriptOfThisComputersServerWithAnExportedOne)
{
    // Skips unless a Broadbase server runs on this computer.
    REQUIRE_LOCAL_BROADBASE(localServer);
    compareServersLoadWith(QStringLiteral("select 1;\r\nselect 9;"));
    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().contains(QStringLiteral("  Location: Broadbase server ") + LocalServerName() + QStringLiteral("\r\n")));
    EXPECT_TRUE(report().contains(QStringLiteral("select 9;")));
    // The server's LOAD supplies "select 2;", while the export supplies "select 9;".
    EXPECT_TRUE(report().contains(QStringLiteral("select 2;")));
}

TEST_F(frmScriptsTest, AServersScriptIsWrittenLineForLineAsTheSameScriptOfAnExport)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    compareServersLoadWith(QStringLiteral("select 1;\r\nselect 2;"));
    ASSERT_EQ(desktop.textFiles.size(), 1);
    // The same bytes on both sides: equal without the difference program ignoring blank lines.
    const QByteArray server = formtest::readFile(PreparedFolder() + QStringLiteral("/Script1"));
    EXPECT_EQ(server, QByteArray("select 1;\r\nselect 2;\r\n"));
    EXPECT_EQ(formtest::readFile(PreparedFolder() + QStringLiteral("/Script2")), server);
    EXPECT_TRUE(report().endsWith(QStringLiteral("\r\n\r\nNo differences found.\r\n"))) << report().toStdString();
}

TEST_F(frmScriptsTest, ShowingTheScriptsAgainForgetsThePicks)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("a")}});
    exportScripts(second, {{QStringLiteral("LOAD"), QStringLiteral("b")}});
    openOnScripts();
    pick(1, QStringLiteral("LOAD"));
    pick(2, QStringLiteral("LOAD"));
    // Leaving the Select Scripts page and returning to it clears the picks of both lists.
    tabs()->setCurrentIndex(1);
    tabs()->setCurrentIndex(2);
    EXPECT_FALSE(list(1)->SettingsOK());

    pick(1, QStringLiteral("LOAD"));
    ScriptedMessageBoxes boxes;
    // With only side 1 picked, the compare refuses with this box and writes no report.
    boxes.expect(QStringLiteral("Please select two scripts, first"));
    okButton()->click();
    EXPECT_TRUE(desktop.textFiles.isEmpty());
}

TEST_F(frmScriptsTest, AFailureDuringTheRunIsShownUnderTheWindowsCaption)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("a")}});
    exportScripts(second, {{QStringLiteral("LOAD"), QStringLiteral("b")}});
    openOnScripts();
    pick(1, QStringLiteral("LOAD"));
    pick(2, QStringLiteral("LOAD"));
    // Deleting scripts.sql after the lists were filled makes the failure happen during the run
    // rather than while listing.
    QFile::remove(second + QStringLiteral("/WHSSAL12/scripts.sql"));

    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QStringLiteral("scripts.sql"));
    okButton()->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    // The box title is the wizard's caption followed by " - Error".
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("Compare scripts - Error"));
    EXPECT_TRUE(desktop.textFiles.isEmpty());
    EXPECT_EQ(OperationState(), StateIdle);
    EXPECT_FALSE(WaitWindow().isVisible());
    // After the failure, the wait window is hidden and the wizard is enabled again.
    EXPECT_TRUE(wizard->isEnabled());
}

TEST_F(frmScriptsTest, ASideThatCannotLogOnKeepsItsListEmptyAndStopsTheComparison)
{
    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("a")}});
    formtest::FakeIdba idba;
    open();
    useExports(1, first);
    auto* server = side(2)->findChild<QLineEdit*>(QStringLiteral("txtBBServer"));
    server->setText(QStringLiteral("nowhere"));
    side(2)->findChild<QLineEdit*>(QStringLiteral("txtPswd"))->setText(QStringLiteral("secret"));
    // The missing data source is named after the server typed on side 2.
    const QString missingSource = QStringLiteral("Can't find ODBC data source BB_AUTO_DS_nowhere.\r\nPlease check the advanced options.");
    {
        // The third page reads the second side, which cannot log on.
        ScriptedMessageBoxes boxes;
        boxes.expect(missingSource);
        // Setting the tab directly skips the OK checks, so the failure appears only when the third
        // page fills side 2's list.
        tabs()->setCurrentIndex(2);
    }
    pick(1, QStringLiteral("LOAD"));
    // Side 2 has nothing to pick, so its list is not ready.
    EXPECT_FALSE(list(2)->SettingsOK());
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(missingSource);
        // The compare tries side 2 again and shows the same box, so no report is written.
        okButton()->click();
    }
    EXPECT_TRUE(desktop.textFiles.isEmpty());
}

TEST_F(frmScriptsTest, LeavingALocationPageChecksOnlyThatSide)
{
    open();
    // Side 1 is a server without a password: its page cannot be left.
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("User or password is missing"));
        okButton()->click();
    }
    // The failed check keeps the wizard on the first page.
    EXPECT_EQ(tabs()->currentIndex(), 0);

    // Side 1 on exports, side 2 still a server: the third page is reached from the first without
    // checking side 2, whose list then fails on its own (here: no idba at all).
    useExports(1, work.folder(QStringLiteral("empty")));
    // With BROADBASE unset for the rest of the test, side 2's list reports that idba.exe cannot be
    // found.
    formtest::UnsetVariable noIdba("BROADBASE");
    {
        ScriptedMessageBoxes boxes;
        // The empty export folder yields its own box, naming the location as "Exports in" plus the
        // path.
        boxes.expect(QStringLiteral("No scripts found in \r\nExports in ") + work.path() + QStringLiteral("/empty"));
        boxes.expect(QStringLiteral("Can't find idba.exe"));
        tabs()->setCurrentIndex(2);
    }
    EXPECT_EQ(tabs()->currentIndex(), 2);
    EXPECT_EQ(okButton()->text(), QStringLiteral("C&ompare"));
}

TEST_F(frmScriptsTest, ClosingSavesBothSidesButCancelDoesNotAndNoPreparedFolderStays)
{
    // Reads the settings the wizard saves, to check which sides were stored.
    host::UserSettings settings(QStringLiteral("QuorVYXDiff"));
    open();
    useExports(2, second);
    // Cancel shows the main window again and saves nothing, so side 2's export folder stays
    // unsaved.
    wizard->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(settings.value(QStringLiteral("Env2"), QStringLiteral("ExportDir")), QString());

    exportScripts(first, {{QStringLiteral("LOAD"), QStringLiteral("a")}});
    exportScripts(second, {{QStringLiteral("LOAD"), QStringLiteral("a")}});
    openOnScripts();
    pick(1, QStringLiteral("LOAD"));
    pick(2, QStringLiteral("LOAD"));
    okButton()->click();
    ASSERT_TRUE(QFileInfo::exists(PreparedFolder()));
    // Closing after a run removes the prepared folder but keeps the report, and saves both sides'
    // export folders and side 2's choice of an existing export as "1".
    wizard->close();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(QFileInfo::exists(PreparedFolder()));
    EXPECT_TRUE(QFileInfo::exists(WorkFolder() + QStringLiteral("/Script1.Script2.txt")));
    EXPECT_EQ(settings.value(QStringLiteral("Env1"), QStringLiteral("ExportDir")), first);
    EXPECT_EQ(settings.value(QStringLiteral("Env2"), QStringLiteral("ExportDir")), second);
    EXPECT_EQ(settings.value(QStringLiteral("Env2"), QStringLiteral("UseExisting")), QStringLiteral("1"));
}

} // namespace
