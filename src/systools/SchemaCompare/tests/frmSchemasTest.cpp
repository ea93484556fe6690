/*
 * Google tests for the schema comparison wizard, driven page by page through its Continue and
 * Compare button against export folders and originals folders built in a work area. The fixture
 * shows a plain widget standing in for the main window, and open() creates the wizard on it with
 * the existing-export side and both folder controls filled. Helpers read and toggle the schema
 * list, and compare() walks the three pages. Results are checked in the report file in the work
 * folder, in the files the recording desktop was asked to open, in the expected message boxes and
 * in the saved user settings. Tests of a local server need one installed and go through the server
 * side with a password.
 */
#include "frmSchemas.h"

#include "DiffEnvironment.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"
#include "LocalBroadbase.h"
#include "Resources.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"
#include "NameKinds.h"
#include "ScriptedMessageBoxes.h"

#include "host/NativeNames.h"
#include "host/UserSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

using host::testsupport::RecordingDesktop;
using host::testsupport::ScriptedMessageBoxes;

namespace {

// Originals of the installation set and an earlier export of the warehouse, side by side.
class frmSchemasTest : public ::testing::Test {
protected:
    frmSchemasTest()
    {
        // The originals lie at the path that the drive test expects below the installation medium,
        // so choosing that medium's drive leads back to this folder.
        originals = work.folder(QStringLiteral("medium/QVYX Setup/QuorVYX Files/Modeler Templates"));
        exports = work.folder(QStringLiteral("exports"));
        mainWindow.show();
    }

    // An export of schema with one table below root.
    void exportTable(const QString& root, const QString& schema, const QString& columns)
    {
        formtest::makeExport(root, schema,
                             {{QStringLiteral("tables.sql"), formtest::tableFile(schema, QStringLiteral("ORDERS"), columns)}});
    }

    // The wizard, open on the exports and the originals.
    void open()
    {
        wizard = std::make_unique<frmSchemas>(&mainWindow);
        wizard->show();
        // Selecting the existing-export option switches the source side from a server logon to a
        // folder of exports.
        child<QRadioButton>("optUseExistingExport")->click();
        child<DiffEnvironment>("DiffEnvironment1")->findChild<DirCtrl*>(QStringLiteral("dirExport"))->setPath(exports);
        child<DirCtrl>("dirOriginals")->setPath(originals);
    }

    template <typename T>
    T* child(const char* name)
    {
        return wizard->findChild<T*>(QString::fromLatin1(name));
    }
    QTabWidget* tabs() { return child<QTabWidget>("SSTab1"); }
    QTreeWidget* schemaList() { return child<QTreeWidget>("lstSchemas"); }
    void clickOK() { child<QPushButton>("cmdOK")->click(); }

    // Sorted so that assertions do not depend on the order in which the wizard fills the list.
    QStringList rows()
    {
        QStringList names;
        for (int i = 0; i < schemaList()->topLevelItemCount(); ++i)
            names << schemaList()->topLevelItem(i)->text(0);
        names.sort();
        return names;
    }
    // Toggles rather than sets, so ticking a schema twice unticks it; exactly one row must match
    // the name exactly.
    void tick(const QString& schema)
    {
        const QList<QTreeWidgetItem*> found = schemaList()->findItems(schema, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << schema.toStdString();
        found.first()->setCheckState(0, found.first()->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList ticked()
    {
        QStringList names;
        for (int i = 0; i < schemaList()->topLevelItemCount(); ++i) {
            if (schemaList()->topLevelItem(i)->checkState(0) == Qt::Checked)
                names << schemaList()->topLevelItem(i)->text(0);
        }
        names.sort();
        return names;
    }
    // From the first page to the comparison, with these schemas ticked.
    void compare(const QStringList& schemas)
    {
        clickOK(); // to the schemas
        ASSERT_EQ(tabs()->currentIndex(), 1);
        for (const QString& schema : schemas)
            tick(schema);
        clickOK(); // to the originals
        // The button text changes to Compare only on the originals page, which confirms that the
        // next click starts the run.
        ASSERT_EQ(child<QPushButton>("cmdOK")->text(), QStringLiteral("C&ompare"));
        clickOK();
    }
    // The report is read as Latin-1 from the fixed report name in the work folder.
    QString report() const { return QString::fromLatin1(formtest::readFile(WorkFolder() + QStringLiteral("/OverallDiffReport.txt"))); }

    formtest::WorkArea work;
    RecordingDesktop desktop;
    QWidget mainWindow;
    QString originals;
    QString exports;
    // Declared last so it is destroyed first, while the main window it was given still exists.
    std::unique_ptr<frmSchemas> wizard;
};

TEST_F(frmSchemasTest, LoadsOnTheFirstPageWithItsTexts)
{
    open();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Compare schemas"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("&Location of Schemas"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Select Schemas"));
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("Location of Originals"));
    EXPECT_EQ(child<QPushButton>("cmdOK")->text(), QStringLiteral("C&ontinue"));
    EXPECT_EQ(child<QPushButton>("cmdCancel")->text(), QStringLiteral("C&ancel"));
    EXPECT_EQ(schemaList()->headerItem()->text(0), QStringLiteral("Schemas:"));
    EXPECT_EQ(OperationState(), StateIdle);
    // The server of this wizard is this computer's, and never a remote one.
    auto* server = child<QLineEdit>("txtBBServer");
    EXPECT_FALSE(server->isEnabled());
    EXPECT_EQ(server->text(), LocalServerName());
    EXPECT_FALSE(mainWindow.isVisible());
}

TEST_F(frmSchemasTest, TheSchemaColumnIsSevenTenthsOfTheListAsShownAndAsResized)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    open();
    clickOK();
    ASSERT_EQ(tabs()->currentIndex(), 1);
    QCoreApplication::processEvents();
    EXPECT_GT(schemaList()->width(), 200);
    // The expected width is truncated, e.g. a 300-pixel list gives a 210-pixel first column;
    // processEvents lets the layout settle before each measurement.
    EXPECT_EQ(schemaList()->columnWidth(0), int(schemaList()->width() * 0.7));

    // The wizard is widened by 150 pixels to show that the column follows a resize as well as the
    // first display.
    wizard->resize(wizard->width() + 150, wizard->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(schemaList()->columnWidth(0), int(schemaList()->width() * 0.7));
}

TEST_F(frmSchemasTest, ComparesTheTickedSchemaWithItsOriginalAndOpensTheReport)
{
    // The export has an extra NOTE column compared with the original, which gives the report one
    // difference to show.
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER,\r\nNOTE VARCHAR(80)"));
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(exports, QStringLiteral("WHSFIN12"), QStringLiteral("ID INTEGER"));
    open();

    compare({QStringLiteral("WHSSAL12")});

    ASSERT_EQ(desktop.textFiles, QStringList{WorkFolder() + QStringLiteral("/OverallDiffReport.txt")});
    // The report uses CRLF line ends: six fixed header lines naming the schema and both sides,
    // then a date and time line, then an empty line.
    const QStringList lines = report().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines.mid(0, 6),
              (QStringList{QStringLiteral("Comparing schema WHSSAL12"), QString(), QStringLiteral("Source: Exports in ") + exports,
                           QStringLiteral("  Against "), QStringLiteral("Original Exports in ") + originals, QString()}));
    EXPECT_FALSE(lines.at(6).isEmpty()); // the date and time
    EXPECT_EQ(lines.at(7), QString());
    EXPECT_TRUE(report().contains(QStringLiteral("NOTE VARCHAR(80)")));
    EXPECT_TRUE(report().contains(QStringLiteral("TABLE.ORDERS")));
    // WHSFIN12 was exported but not ticked, so it must not appear in the report.
    EXPECT_FALSE(report().contains(QStringLiteral("WHSFIN12")));
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(frmSchemasTest, AReportTheDesktopCannotShowIsNamedInAnErrorBox)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER,\r\nNOTE VARCHAR(80)"));
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    // The desktop refuses to open files, and the error box names the report's full path on a
    // second line.
    desktop.opens = false;
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Can't open the text viewer for the report\r\n") + WorkFolder()
                 + QStringLiteral("/OverallDiffReport.txt"));
    open();

    compare({QStringLiteral("WHSSAL12")});

    // The desktop was still asked to open the report once, and the report was still written in
    // full.
    EXPECT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().contains(QStringLiteral("NOTE VARCHAR(80)")));
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(frmSchemasTest, AnEqualSchemaGetsTheHeaderAnEmptyLineAndNoDifferences)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    // The original differs only in the spaces between the column name and its type, and the report
    // still finds no differences.
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID   INTEGER"));
    open();

    compare({QStringLiteral("WHSSAL12")});

    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().endsWith(QStringLiteral("\r\n\r\nNo differences found.\r\n")));
}

TEST_F(frmSchemasTest, AnOriginalsFolderThatIsTheSchemasOwnIsUsedAsItsOriginal)
{
    const QByteArray table = formtest::tableFile(QStringLiteral("WHSSAL12"), QStringLiteral("ORDERS"), QStringLiteral("ID INTEGER"));
    // The export folder name is lower case while the originals folder is upper case; the originals
    // folder is the schema's own folder rather than its parent.
    formtest::makeExport(exports, QStringLiteral("whssal12"), {{QStringLiteral("tables.sql"), table}});
    formtest::makeExport(originals, QStringLiteral("WHSSAL12"), {{QStringLiteral("tables.sql"), table}});
    originals += QStringLiteral("/WHSSAL12");
    open();

    compare({QStringLiteral("whssal12")});

    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().endsWith(QStringLiteral("No differences found.\r\n")));
}

TEST_F(frmSchemasTest, ASchemaWithoutOriginalIsSkippedAndTheOthersAreCompared)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(exports, QStringLiteral("WHSNEW12"), QStringLiteral("ID INTEGER"));
    open();

    {
        ScriptedMessageBoxes boxes;
        // Only the schema without an original gets a box; the report header still names both
        // schemas.
        boxes.expect(NoOriginalText(QStringLiteral("WHSNEW12")));
        compare({QStringLiteral("WHSSAL12"), QStringLiteral("WHSNEW12")});
    }
    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().startsWith(QStringLiteral("Comparing schemas WHSSAL12, WHSNEW12\r\n")));
    // No "Only in" line shows that the schema without an original was not compared against an
    // empty side.
    EXPECT_FALSE(report().contains(QStringLiteral("Only in")));
}

TEST_F(frmSchemasTest, WithoutAnyOriginalNothingIsComparedAndEveryMissingOneIsNamed)
{
    struct Case {
        QStringList schemas;
        QStringList messages;
    };
    // With one schema only its own message appears; with several, each missing original is named
    // and then a closing box says that none had one.
    const QList<Case> cases{
        {{QStringLiteral("WHSNEW12")}, {NoOriginalText(QStringLiteral("WHSNEW12"))}},
        {{QStringLiteral("WHSNEW12"), QStringLiteral("WHSODD12")},
         {NoOriginalText(QStringLiteral("WHSNEW12")), NoOriginalText(QStringLiteral("WHSODD12")),
          QStringLiteral("None of the schemas has an original")}},
    };
    exportTable(exports, QStringLiteral("WHSNEW12"), QStringLiteral("ID INTEGER"));
    exportTable(exports, QStringLiteral("WHSODD12"), QStringLiteral("ID INTEGER"));
    for (const Case& c : cases) {
        open();
        {
            ScriptedMessageBoxes boxes;
            for (const QString& message : c.messages)
                boxes.expect(message);
            compare(c.schemas);
        }
        EXPECT_TRUE(desktop.textFiles.isEmpty());
        EXPECT_EQ(OperationState(), StateIdle);
        // Resetting the wizard lets open() build a fresh one for the next case.
        wizard.reset();
    }
}

TEST_F(frmSchemasTest, AFailedExportIsNotForgottenWhenALaterSchemaLacksItsOriginal)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(exports, QStringLiteral("WHSNEW12"), QStringLiteral("ID INTEGER"));
    open();
    clickOK();
    tick(QStringLiteral("WHSSAL12"));
    tick(QStringLiteral("WHSNEW12"));
    // The export of the first schema vanishes before the run reads it.
    QDir(exports + QStringLiteral("/WHSSAL12")).removeRecursively();
    clickOK();

    ScriptedMessageBoxes boxes;
    // The box only has to contain the vanished folder's path, and no report is opened even though
    // WHSNEW12 also lacks its original.
    boxes.expectContaining(exports + QStringLiteral("/WHSSAL12"));
    clickOK();
    EXPECT_TRUE(desktop.textFiles.isEmpty());
}

TEST_F(frmSchemasTest, CompareWithoutATickedSchemaAsksForOne)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    open();
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Please select one or more schemas, first"));
    // Nothing is ticked, so the Compare click stops with a request instead of running.
    compare({});
    EXPECT_TRUE(desktop.textFiles.isEmpty());
}

TEST_F(frmSchemasTest, TheListIsReadAgainOnlyAfterTheSideChanged)
{
    exportTable(exports, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    exportTable(exports, QStringLiteral("WHSFIN12"), QStringLiteral("ID INTEGER"));
    open();
    clickOK();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("WHSFIN12"), QStringLiteral("WHSSAL12")}));
    tick(QStringLiteral("WHSSAL12"));
    child<QPushButton>("cmdSelectAll")->click();
    EXPECT_EQ(ticked(), rows());
    child<QPushButton>("cmdUnselectAll")->click();
    EXPECT_EQ(ticked(), QStringList());
    tick(QStringLiteral("WHSFIN12"));

    // Leaving and re-entering the list page with the same source keeps the ticks as they were.
    tabs()->setCurrentIndex(0);
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("WHSFIN12")});

    // Another folder of exports is another side: the list is read anew and nothing is ticked.
    const QString other = work.folder(QStringLiteral("other"));
    exportTable(other, QStringLiteral("WHSINV12"), QStringLiteral("ID INTEGER"));
    exportTable(other, QStringLiteral("WHSFIN12"), QStringLiteral("ID INTEGER"));
    tabs()->setCurrentIndex(0);
    child<DiffEnvironment>("DiffEnvironment1")->findChild<DirCtrl*>(QStringLiteral("dirExport"))->setPath(other);
    tabs()->setCurrentIndex(1);
    // WHSFIN12 is in both folders but is no longer ticked, so ticks are dropped on a re-read
    // rather than carried over by name.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("WHSFIN12"), QStringLiteral("WHSINV12")}));
    EXPECT_EQ(ticked(), QStringList());
}

TEST_F(frmSchemasTest, ASideWithoutSchemasSaysSo)
{
    open();
    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("No schemas found"));
    clickOK();
    // An empty export folder still moves the wizard to the list page after the message.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(frmSchemasTest, ASideWhoseCheckFailsKeepsTheWizardOnTheFirstPage)
{
    open();
    // The server side needs a user and a password; with none given, trying to leave the first page
    // shows a box and stays put.
    child<QRadioButton>("optBBExport")->click();
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("User or password is missing"));
        tabs()->setCurrentIndex(2);
    }
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(OperationState(), StateIdle);

    // With a password the logon goes as far as the data source, which the driver manager lacks.
    formtest::FakeIdba idba;
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("secret"));
    child<QPushButton>("cmdAdvanced")->click();
    child<QCheckBox>("chkODBC")->click();
    // A data source name that the driver manager does not know is entered, so the check fails with
    // the no-data-source message.
    child<QComboBox>("cboODBC")->setCurrentText(QStringLiteral("NO_SUCH_SOURCE"));
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(NoDataSourceText(QStringLiteral("NO_SUCH_SOURCE")));
        clickOK();
    }
    EXPECT_EQ(tabs()->currentIndex(), 0);
}

TEST_F(frmSchemasTest, ComparesASchemaOfThisComputersServerAfterTheLogonWasChecked)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    exportTable(originals, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    wizard = std::make_unique<frmSchemas>(&mainWindow);
    wizard->show();
    child<DirCtrl>("dirOriginals")->setPath(originals);

    // A wrong password stops the wizard on the first page with a logon-denied box.
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("wrong"));
    {
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(QStringLiteral("Logon denied"));
        clickOK();
    }
    EXPECT_EQ(tabs()->currentIndex(), 0);

    child<QLineEdit>("txtPswd")->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
    clickOK();
    ASSERT_EQ(tabs()->currentIndex(), 1);
    // The list of the local server does not offer GENERIC.
    EXPECT_FALSE(rows().contains(QStringLiteral("GENERIC")));
    tick(QStringLiteral("WHSSAL12"));
    // The two clicks lead to the originals page and then start the comparison.
    clickOK();
    clickOK();

    ASSERT_EQ(desktop.textFiles.size(), 1);
    EXPECT_TRUE(report().contains(QStringLiteral("Source: Broadbase server ") + LocalServerName() + QStringLiteral("\r\n")));
    EXPECT_TRUE(report().contains(QStringLiteral("NOTE")));
    // The server export lands in the schema's export folder, and MASTER.sql exists there after the
    // run.
    EXPECT_TRUE(QFileInfo(SchemasFolder(QStringLiteral("WHSSAL12")) + QStringLiteral("/MASTER.sql")).isFile());

    // idba had the passwords on its standard input: none of them stood in its arguments, which
    // every user of the computer can read while it runs.
    const QString arguments = localServer->idbaArguments().join(QLatin1Char('\n'));
    EXPECT_TRUE(arguments.contains(QStringLiteral("file="))) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains(QStringLiteral("passwd="), Qt::CaseInsensitive)) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains(QStringLiteral("wrong"))) << arguments.toStdString();
    EXPECT_FALSE(arguments.contains(QString::fromLatin1(formtest::LocalBroadbase::Password))) << arguments.toStdString();
}

TEST_F(frmSchemasTest, AServerExportThatLeftNoFolderFailsAndShowsNoReport)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    // The work folder lies on the installation medium, below its originals.
    const QString medium = work.folder(QStringLiteral("QVYX Setup/QuorVYX Files/Modeler Templates"));
    exportTable(medium, QStringLiteral("WHSSAL12"), QStringLiteral("ID INTEGER"));
    // Because the fake export writes no folder, the comparison fails on a missing path instead of
    // comparing.
    formtest::FakeIdba idba; // the export prints no error and writes nothing
    wizard = std::make_unique<frmSchemas>(&mainWindow);
    wizard->show();
    child<DirCtrl>("dirOriginals")->setPath(medium);
    child<QLineEdit>("txtPswd")->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
    clickOK();
    ASSERT_EQ(tabs()->currentIndex(), 1);
    tick(QStringLiteral("WHSSAL12"));
    clickOK();

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Path not found: ") + SchemasFolder(QStringLiteral("WHSSAL12")));
    clickOK();
    EXPECT_TRUE(desktop.textFiles.isEmpty());
    // The wizard did ask the server to export WHSSAL12, so the failure comes after the export call
    // and not before it.
    EXPECT_TRUE(idba.scripts().contains(QStringLiteral("EXPORT4INSTALLER('WHSSAL12', ")));
    EXPECT_EQ(OperationState(), StateIdle);
}

TEST_F(frmSchemasTest, ChoosingTheDriveOfTheInstallationMediumFindsItsOriginals)
{
    open();
    // The medium is added as a drive entry, and the folder control is first moved elsewhere so
    // that only the drive choice can bring it to the originals.
    auto* drives = child<DirCtrl>("dirOriginals")->findChild<QComboBox*>(QStringLiteral("Drive1"));
    const QString medium = work.path() + QStringLiteral("/medium");
    drives->addItem(medium);
    child<DirCtrl>("dirOriginals")->setPath(work.folder(QStringLiteral("elsewhere")));
    drives->setCurrentIndex(drives->findText(medium));
    EXPECT_EQ(child<DirCtrl>("dirOriginals")->path(), originals);
}

// The originals and the exports in folders whose names hold any bytes, remembered in the settings,
// and the work folder below such a folder too: the next wizard takes both folders back as they
// were, compares in them and keeps them for the run after.
TEST_F(frmSchemasTest, FoldersOfAnyNameAreTakenBackFromTheSettingsComparedAndKept)
{
    const QString global = QStringLiteral("Global");
    const QString folderKey = QStringLiteral("OriginalsDir");
    // Each kind of name is a byte sequence used as the root folder name; both sides and the
    // temporary folder lie below it.
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        files.makeFolder(bytes);
        for (const char* root : {"/originals", "/exports", "/originals/WHSSAL12", "/exports/WHSSAL12", "/tmp"})
            files.makeFolder(bytes + root);
        for (const char* root : {"/originals/WHSSAL12/", "/exports/WHSSAL12/"})
            files.write(bytes + root + "MASTER.sql", "-- export\r\n");
        files.write(bytes + "/originals/WHSSAL12/tables.sql",
                    formtest::tableFile(QStringLiteral("WHSSAL12"), QStringLiteral("ORDERS"), QStringLiteral("ID INTEGER")));
        files.write(bytes + "/exports/WHSSAL12/tables.sql",
                    formtest::tableFile(QStringLiteral("WHSSAL12"), QStringLiteral("ORDERS"),
                                        QStringLiteral("ID INTEGER,\r\nNOTE VARCHAR(80)")));
        // Settings and folder controls hold QStrings, so the native byte paths are decoded here
        // and encoded again when checked.
        const QString originalsFolder = host::decodeNativeName(files.path(bytes + "/originals"));
        const QString exportsFolder = host::decodeNativeName(files.path(bytes + "/exports"));
        // TMP points below the odd-named folder for this iteration only, and ResetWorkFolder moves
        // the work folder there.
        enginetest::ScopedVariable tmp("TMP", files.path(bytes + "/tmp"));
        ResetWorkFolder();
        {
            host::UserSettings settings(QStringLiteral("QuorVYXDiff"));
            settings.setValue(global, folderKey, originalsFolder);
            settings.setValue(QStringLiteral("Env1"), QStringLiteral("UseExisting"), QStringLiteral("1"));
            settings.setValue(QStringLiteral("Env1"), QStringLiteral("ExportDir"), exportsFolder);
        }
        desktop.textFiles.clear();
        ScriptedMessageBoxes boxes;  // no box is expected

        wizard = std::make_unique<frmSchemas>(&mainWindow);
        // The path is checked before show(), so the wizard's constructor is what loaded it from
        // the settings.
        EXPECT_EQ(host::encodeNativeName(child<DirCtrl>("dirOriginals")->path()), files.path(bytes + "/originals"));
        wizard->show();
        compare({QStringLiteral("WHSSAL12")});

        // The temporary folder holds only SchemaCompare, so the run kept its files in the work
        // folder and nothing else was left there.
        EXPECT_EQ(host::testsupport::namesIn(files.path(bytes + "/tmp")), QList<QByteArray>{"SchemaCompare"});
        const QByteArray report = files.read(bytes + "/tmp/SchemaCompare/OverallDiffReport.txt");
        EXPECT_TRUE(report.contains("NOTE VARCHAR(80)")) << report.toStdString();
        EXPECT_EQ(desktop.textFiles, QStringList{WorkFolder() + QStringLiteral("/OverallDiffReport.txt")});
        wizard->close();
        host::UserSettings settings(QStringLiteral("QuorVYXDiff"));
        // After close, the saved values, encoded back to bytes, match the original folders
        // exactly.
        EXPECT_EQ(host::encodeNativeName(settings.value(global, folderKey)), files.path(bytes + "/originals"));
        EXPECT_EQ(host::encodeNativeName(settings.value(QStringLiteral("Env1"), QStringLiteral("ExportDir"))),
                  files.path(bytes + "/exports"));
        wizard.reset();
        // The work folder is removed before the scoped TMP value is restored at the end of the
        // iteration.
        RemoveWorkFolder();
    }
}

TEST_F(frmSchemasTest, ClosingSavesTheSettingsButCancelDoesNot)
{
    const QString folderKey = QStringLiteral("OriginalsDir");
    const QString global = QStringLiteral("Global");
    host::UserSettings settings(QStringLiteral("QuorVYXDiff"));

    open();
    // Cancel shows the main window again but saves nothing and leaves no prepared folder behind.
    child<QPushButton>("cmdCancel")->click();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(settings.value(global, folderKey), QString());
    EXPECT_FALSE(QFileInfo::exists(PreparedFolder()));

    open();
    // Closing the wizard saves the originals folder, the choice of existing exports and the export
    // folder.
    wizard->close();
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(settings.value(global, folderKey), originals);
    EXPECT_EQ(settings.value(QStringLiteral("Env1"), QStringLiteral("UseExisting")), QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("Env1"), QStringLiteral("ExportDir")), exports);

    // The next wizard starts where this one ended.
    wizard = std::make_unique<frmSchemas>(&mainWindow);
    EXPECT_EQ(child<DirCtrl>("dirOriginals")->path(), originals);
    EXPECT_TRUE(child<QRadioButton>("optUseExistingExport")->isChecked());
}

} // namespace
