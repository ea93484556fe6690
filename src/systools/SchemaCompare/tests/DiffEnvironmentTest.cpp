/*
 * Exercises DiffEnvironment, the panel for one side of a schema comparison, which reads schemas
 * either from a server through its BBConnect logon or from a folder of exports picked in a
 * DirCtrl, switched by two radio buttons. Tests drive it through its named child widgets and check
 * what each mode shows, how the side describes itself, the round trip of its settings, and how it
 * lists schemas and scripts. Exports from a server run through a fake idba that records scripts,
 * arguments and standard input, so the tests see what would reach the server and which errors are
 * shown or thrown.
 */
#include "DiffEnvironment.h"

#include "BBConnect.h"
#include "DirCtrl.h"
#include "FormTestSupport.h"
#include "LocalBroadbase.h"

#include "BytesFolder.h"
#include "EngineTestSupport.h"

#include "host/Environment.h"
#include "host/Error.h"

#include "ScriptedMessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using host::testsupport::ScriptedMessageBoxes;

namespace {

// Each test gets a fresh work area and one side, built in member order.
class DiffEnvironmentTest : public ::testing::Test {
protected:
    // Finds a child by object name in the given side or else in the fixture's own; Qt's findChild
    // gives null when no child of that name and type exists.
    template <typename T>
    T* child(const char* name, DiffEnvironment* of = nullptr)
    {
        return (of ? of : &side)->findChild<T*>(QString::fromLatin1(name));
    }
    // Chooses the export-folder mode first, then names the folder in dirExport.
    void useExports(const QString& folder)
    {
        child<QRadioButton>("optUseExistingExport")->click();
        child<DirCtrl>("dirExport")->setPath(folder);
    }
    // True only when all four exchange-folder widgets would show; isVisibleTo asks relative to the
    // side, so the side itself need not be on screen.
    bool exchangeFieldsShown()
    {
        return child<QLineEdit>("txtBBExportDir")->isVisibleTo(&side)
            && child<QLineEdit>("txtDiffExportDir")->isVisibleTo(&side)
            && child<QLabel>("lblBBExportDir")->isVisibleTo(&side) && child<QLabel>("lblDiffExportDir")->isVisibleTo(&side);
    }

    formtest::WorkArea work;
    DiffEnvironment side;
    // Declared after side because its initializer searches side's children, which must already
    // exist.
    QLineEdit* serverName = child<QLineEdit>("txtBBServer");
};

// In server mode the logon and test button show and both descriptions come from the server name;
// in folder mode they give the folder and Export, the logon and advanced button hide, and the
// settings count as valid.
TEST_F(DiffEnvironmentTest, TheModeDecidesWhatIsShownAndHowTheSideDescribesItself)
{
    formtest::SignalCounter changes(&side, &DiffEnvironment::Change);
    serverName->setText(QStringLiteral("dbhost"));
    EXPECT_TRUE(child<BBConnect>("BBConnect1")->isVisibleTo(&side));
    EXPECT_FALSE(child<DirCtrl>("dirExport")->isVisibleTo(&side));
    EXPECT_TRUE(child<QPushButton>("cmdTestConnection")->isVisibleTo(&side));
    EXPECT_EQ(side.Description(), QStringLiteral("Broadbase server dbhost"));
    EXPECT_EQ(side.ShortDesc(), QStringLiteral("dbhost"));

    const QString folder = work.folder(QStringLiteral("exports"));
    useExports(folder);
    EXPECT_FALSE(child<BBConnect>("BBConnect1")->isVisibleTo(&side));
    EXPECT_TRUE(child<DirCtrl>("dirExport")->isVisibleTo(&side));
    EXPECT_FALSE(child<QPushButton>("cmdAdvanced")->isVisibleTo(&side));
    EXPECT_FALSE(exchangeFieldsShown());
    EXPECT_EQ(side.Description(), QStringLiteral("Exports in ") + folder);
    EXPECT_EQ(side.ShortDesc(), QStringLiteral("Export"));
    EXPECT_TRUE(side.SettingsOK());
    EXPECT_GE(changes.count(), 3); // the logon, the mode and the folder each told the host
}

// Exchange folders show only when remote options are on and the server name is not this computer's
// in any letter case; an empty name counts as another computer, and with remote options off they
// stay hidden for any name.
TEST_F(DiffEnvironmentTest, ExchangeFoldersAppearForAnotherComputerOnly)
{
    struct Case {
        QString server;
        bool remoteOptions;
        bool shown;
    };
    const QList<Case> cases{
        {LocalServerName().toUpper(), true, false},
        {LocalServerName().toLower(), true, false},
        {QStringLiteral("otherhost"), true, true},
        {QString(), true, true},
        {QStringLiteral("otherhost"), false, false},
    };
    for (const Case& c : cases) {
        side.setRemOptionsEnabled(c.remoteOptions);
        serverName->setText(c.server);
        EXPECT_EQ(exchangeFieldsShown(), c.shown) << c.server.toStdString() << c.remoteOptions;
    }
}

// Each click flips the logon's advanced state and the button text. The first exchange label
// follows the logon's bottom edge in both states, and the second field keeps a fixed offset below
// that label.
TEST_F(DiffEnvironmentTest, TheAdvancedToggleShowsTheDataSourceRowAndMovesTheExchangeFolders)
{
    auto* logon = child<BBConnect>("BBConnect1");
    auto* advanced = child<QPushButton>("cmdAdvanced");
    auto* firstField = child<QLabel>("lblBBExportDir");
    EXPECT_EQ(advanced->text(), QStringLiteral("&Show advanced >>"));
    EXPECT_EQ(firstField->y(), logon->y() + logon->height());

    advanced->click();
    EXPECT_TRUE(logon->Advanced());
    EXPECT_EQ(advanced->text(), QStringLiteral("&Hide advanced"));
    EXPECT_EQ(firstField->y(), logon->y() + logon->height());
    EXPECT_EQ(child<QLineEdit>("txtDiffExportDir")->y(), firstField->y() + host::twipsToPixels(240 + 360 + 240));

    advanced->click();
    EXPECT_FALSE(logon->Advanced());
    EXPECT_EQ(advanced->text(), QStringLiteral("&Show advanced >>"));
}

// Everything set here is saved under the application and section names and read into a second
// window while the state is StateLoading; the advanced toggle alone comes back off, as seen once
// that window is switched to server mode.
TEST_F(DiffEnvironmentTest, SettingsComeBackInANewWindowExceptTheAdvancedToggle)
{
    const QString folder = work.folder(QStringLiteral("kept"));
    serverName->setText(QStringLiteral("otherhost"));
    child<QLineEdit>("txtUser")->setText(QStringLiteral("reader"));
    child<QLineEdit>("txtBBExportDir")->setText(QStringLiteral("/srv/share"));
    child<QLineEdit>("txtDiffExportDir")->setText(QStringLiteral("/mnt/share"));
    child<QPushButton>("cmdAdvanced")->click();
    useExports(folder);
    side.SaveSettings(QStringLiteral("QuorVYXDiff"), QStringLiteral("Env2"));

    DiffEnvironment restored;
    setOperationState(StateLoading);
    restored.InitFromRegistry(QStringLiteral("QuorVYXDiff"), QStringLiteral("Env2"));
    setOperationState(StateIdle);
    EXPECT_EQ(restored.Description(), QStringLiteral("Exports in ") + folder);
    EXPECT_TRUE(child<QRadioButton>("optUseExistingExport", &restored)->isChecked());
    EXPECT_FALSE(child<QRadioButton>("optBBExport", &restored)->isChecked());
    EXPECT_EQ(child<QLineEdit>("txtBBExportDir", &restored)->text(), QStringLiteral("/srv/share"));
    EXPECT_EQ(child<QLineEdit>("txtDiffExportDir", &restored)->text(), QStringLiteral("/mnt/share"));
    EXPECT_EQ(child<QLineEdit>("txtUser", &restored)->text(), QStringLiteral("reader"));
    EXPECT_EQ(child<BBConnect>("BBConnect1", &restored)->bbServerName(), QStringLiteral("otherhost"));

    child<QRadioButton>("optBBExport", &restored)->click();
    EXPECT_FALSE(child<BBConnect>("BBConnect1", &restored)->Advanced());
    EXPECT_EQ(child<QPushButton>("cmdAdvanced", &restored)->text(), QStringLiteral("&Show advanced >>"));
}

// While loading, a remembered export folder that no longer exists leaves the picker's path as it
// was.
TEST_F(DiffEnvironmentTest, AFolderRememberedButGoneIsIgnoredWhileTheWindowLoads)
{
    host::UserSettings(QStringLiteral("QuorVYXDiff"))
        .setValue(QStringLiteral("Env1"), QStringLiteral("ExportDir"), work.path() + QStringLiteral("/vanished"));
    const QString before = child<DirCtrl>("dirExport")->path();
    setOperationState(StateLoading);
    side.InitFromRegistry(QStringLiteral("QuorVYXDiff"), QStringLiteral("Env1")); // no box
    EXPECT_EQ(child<DirCtrl>("dirExport")->path(), before);
}

// Schemas are the export folders beside the chosen one, so picking the WHSSAL12 export lists
// WHSFIN12 too; with the root chosen exportSchema gives root/WHSSAL12, and SaveScript writes the
// script's text with a closing CRLF added.
TEST_F(DiffEnvironmentTest, AnExportSideListsItsSchemasAndHandsOutTheirFoldersAndScripts)
{
    const QString root = work.folder(QStringLiteral("exports"));
    const QString sales = formtest::makeExport(
        root, QStringLiteral("WHSSAL12"),
        {{QStringLiteral("scripts.sql"), formtest::scriptsFile(QStringLiteral("WHSSAL12"), {{QStringLiteral("LOAD"), QStringLiteral("select 1;\r\nselect 2;")}})}});
    formtest::makeExport(root, QStringLiteral("WHSFIN12"));
    // The folder of one export stands for all exports beside it.
    useExports(sales);

    QStringList schemas = side.getSchemaList().items();
    schemas.sort();
    EXPECT_EQ(schemas, (QStringList{QStringLiteral("WHSFIN12"), QStringLiteral("WHSSAL12")}));

    useExports(root);
    EXPECT_EQ(side.exportSchema(QStringLiteral("WHSSAL12")), sales);

    const QString file = work.path() + QStringLiteral("/Script1");
    side.SaveScript(QStringLiteral("WHSSAL12"), QStringLiteral("LOAD"), file);
    EXPECT_EQ(formtest::readFile(file), QByteArray("select 1;\r\nselect 2;\r\n"));
}

// exportSchema still names root/WHSSAL12 though no such folder exists; SaveScript then throws
// host::Error and leaves no file.
TEST_F(DiffEnvironmentTest, AScriptOfAnExportThatIsNotThereIsAnErrorAndNoFile)
{
    const QString root = work.folder(QStringLiteral("exports"));
    useExports(root);
    EXPECT_EQ(side.exportSchema(QStringLiteral("WHSSAL12")), root + QStringLiteral("/WHSSAL12"));
    const QString file = work.path() + QStringLiteral("/Script1");
    EXPECT_THROW(side.SaveScript(QStringLiteral("WHSSAL12"), QStringLiteral("LOAD"), file), host::Error);
    EXPECT_FALSE(QFileInfo::exists(file));
}

// For another computer the server is given the server-side folder, its quote doubled, while the
// result is read from the matching local folder; the password, with blank, quote and shell signs,
// goes only on idba's standard input and no batch file is left.
TEST_F(DiffEnvironmentTest, ARemoteServerExportsIntoItsOwnNameOfTheFolderAndIsReadThroughOurs)
{
    formtest::FakeIdba idba;
    const QString local = work.folder(QStringLiteral("share"));
    const QString exported = formtest::makeExport(local, QStringLiteral("WHSSAL12"));
    serverName->setText(QStringLiteral("otherhost"));
    child<QLineEdit>("txtUser")->setText(QStringLiteral("ADMIN"));
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("p w\"&%x"));
    child<QLineEdit>("txtBBExportDir")->setText(QStringLiteral("/srv/it's shared"));
    child<QLineEdit>("txtDiffExportDir")->setText(local);

    EXPECT_EQ(side.exportSchema(QStringLiteral("WHSSAL12")), exported);
    EXPECT_TRUE(idba.scripts().contains(QStringLiteral("EXPORT4INSTALLER('WHSSAL12', '/srv/it''s shared', ")));
    const QStringList arguments = idba.arguments();
    EXPECT_TRUE(arguments.contains(QStringLiteral("server=otherhost")));
    EXPECT_FALSE(arguments.join(QLatin1Char('\n')).contains(QStringLiteral("p w\"&%x")));
    EXPECT_EQ(idba.input(), QByteArray("p w\"&%x\n"));
    EXPECT_FALSE(QFileInfo::exists(TaskFolder() + QStringLiteral("/BbTask.bat")));
}

// For this computer's server the export goes to SchemasFolder, named as is in the script; after
// setDefaultExportDir the export is read from that folder instead.
TEST_F(DiffEnvironmentTest, ThisComputersServerExportsIntoTheWorkFolder)
{
    formtest::FakeIdba idba;
    const QString exported = formtest::makeExport(SchemasFolder(), QStringLiteral("WHSSAL12"));
    serverName->setText(LocalServerName());
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("secret"));

    EXPECT_EQ(side.exportSchema(QStringLiteral("WHSSAL12")), exported);
    EXPECT_TRUE(idba.scripts().contains(QStringLiteral("'WHSSAL12', '") + SchemasFolder() + QStringLiteral("'")));

    const QString elsewhere = work.folder(QStringLiteral("elsewhere"));
    formtest::makeExport(elsewhere, QStringLiteral("WHSSAL12"));
    side.setDefaultExportDir(elsewhere);
    EXPECT_EQ(side.exportSchema(QStringLiteral("WHSSAL12")), elsewhere + QStringLiteral("/WHSSAL12"));
}

// The fake idba succeeds without writing, so exportSchema throws Path not found with the expected
// folder though a matching export lies elsewhere in the work area; the export call was still sent.
TEST_F(DiffEnvironmentTest, AServerExportThatLeftNoFolderIsAFailureNamingItAndNeverAnOriginal)
{
    formtest::FakeIdba idba; // prints no error and writes nothing
    // The originals of the installation medium lie above the work folder.
    formtest::makeExport(work.folder(QStringLiteral("QVYX Setup/QuorVYX Files/Modeler Templates")),
                         QStringLiteral("WHSSAL12"));
    serverName->setText(LocalServerName());
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("secret"));

    try {
        side.exportSchema(QStringLiteral("WHSSAL12"));
        ADD_FAILURE() << "an export that is not there was handed out";
    } catch (const host::Error& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Path not found: ") + SchemasFolder(QStringLiteral("WHSSAL12")));
    }
    EXPECT_TRUE(idba.scripts().contains(QStringLiteral("EXPORT4INSTALLER('WHSSAL12', ")));
}

// The server is told the folder in its scripts' code page: a folder whose name that code page
// cannot carry is refused before the server is asked, so that it makes no folder of another name.
TEST_F(DiffEnvironmentTest, AnExchangeFolderTheServersScriptsCannotNameIsRefusedBeforeTheServerIsAsked)
{
    formtest::FakeIdba idba;
    host::testsupport::BytesFolder files;
    const QByteArray latin1 = files.makeFolder("t\xE9");
    const struct {
        const char* way;
        QString server;
        QByteArray tmp;
        QString serverFolder;
    } cases[] = {
        {"the work folder below a Latin-1 name", LocalServerName(), latin1, QString()},
        {"a remote server's folder with a character the code page lacks", QStringLiteral("otherhost"),
         QFile::encodeName(work.path()), QString::fromUtf8("/srv/\u03A9")},
    };
    // Each case points TMP at its folder and rebuilds the work folder so SchemasFolder follows it,
    // then removes it before the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        enginetest::ScopedVariable tmp("TMP", c.tmp);
        ResetWorkFolder();
        serverName->setText(c.server);
        child<QLineEdit>("txtPswd")->setText(QStringLiteral("secret"));
        child<QLineEdit>("txtBBExportDir")->setText(c.serverFolder);
        child<QLineEdit>("txtDiffExportDir")->setText(work.path());
        // The local case names the work folder's schema folder, the remote case the folder given
        // for the server.
        const QString named = c.serverFolder.isEmpty() ? SchemasFolder() : c.serverFolder;
        try {
            side.exportSchema(QStringLiteral("WHSSAL12"));
            ADD_FAILURE() << "the server was told another folder";
        } catch (const host::Error& error) {
            EXPECT_EQ(error.description(), QStringLiteral("The folder ") + named
                                               + QStringLiteral(" cannot be named to the Broadbase server: its name "
                                                                "holds characters that the server's scripts cannot carry"));
        }
        // No script reached idba, so the refusal comes before any run.
        EXPECT_EQ(idba.scripts(), QString());
        RemoveWorkFolder();
    }
    // No folder was made inside the folder with the Latin-1 name.
    EXPECT_EQ(host::testsupport::namesIn(latin1), QList<QByteArray>{});
}

// An error line printed by idba is shown in a box and sets StateErrorShown; with the export folder
// in place exportSchema does not throw.
TEST_F(DiffEnvironmentTest, AnErrorPrintedByTheServerDuringAnExportIsShown)
{
    formtest::FakeIdba idba;
    idba.reply("Connected.\r\n[Broadbase][ODBC Broadbase Driver][Broadbase Server]Schema WHSSAL12 does not exist\r\n");
    formtest::makeExport(SchemasFolder(), QStringLiteral("WHSSAL12"));
    serverName->setText(LocalServerName());
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("secret"));

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("[Broadbase][ODBC Broadbase Driver][Broadbase Server]Schema WHSSAL12 does not exist"));
    side.exportSchema(QStringLiteral("WHSSAL12"));
    EXPECT_EQ(OperationState(), StateErrorShown);
}

// Needs a local server; the schema list leaves out GENERIC and SYSTEM, the script list holds the
// one LOAD script, and SaveScript writes its text to the file.
TEST_F(DiffEnvironmentTest, AServerSideListsItsOwnSchemasAndScriptsAndSavesAScript)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    side.InitFromRegistry();
    child<QLineEdit>("txtPswd")->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));

    const QStringList schemas = side.getSchemaList().items();
    EXPECT_TRUE(schemas.contains(QStringLiteral("WHSSAL12")));
    EXPECT_FALSE(schemas.contains(QStringLiteral("GENERIC")));
    EXPECT_FALSE(schemas.contains(QStringLiteral("SYSTEM")));
    EXPECT_EQ(side.getScriptList().items(), QStringList{QStringLiteral("WHSSAL12;LOAD")});

    const QString file = work.path() + QStringLiteral("/Script1");
    side.SaveScript(QStringLiteral("WHSSAL12"), QStringLiteral("LOAD"), file);
    EXPECT_TRUE(formtest::readFile(file).contains("select 2;"));
}

// A working logon gives one plain OK box with the program's caption; a wrong password gives a box
// containing Logon denied, and afterwards the state is idle again, so the one-error gate is left
// open.
TEST_F(DiffEnvironmentTest, TestConnectionSaysSoOnlyWhenTheLogonWorks)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    side.InitFromRegistry();
    auto* test = child<QPushButton>("cmdTestConnection");
    child<QLineEdit>("txtPswd")->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(QStringLiteral("Connection to Broadbase server succeeded"));
        test->click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().title, QStringLiteral("QuorVYX Difference Detector"));
        EXPECT_EQ(boxes.shown().first().style, host::mb::OkOnly);
    }
    child<QLineEdit>("txtPswd")->setText(QStringLiteral("wrong"));
    {
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(QStringLiteral("Logon denied"));
        test->click();
    }
    EXPECT_EQ(OperationState(), StateIdle);
}

// The tooltips are checked after InitToolTips sets them; dirExport's inner dirDir widget carries
// its own.
TEST_F(DiffEnvironmentTest, ToolTips)
{
    side.InitToolTips();
    EXPECT_EQ(child<QRadioButton>("optBBExport")->toolTip(),
              QStringLiteral("Click here if you want to investigate schemas from a Broadbase server"));
    EXPECT_EQ(child<QRadioButton>("optUseExistingExport")->toolTip(),
              QStringLiteral("Click here if you want to investigate schemas from a directory"));
    EXPECT_TRUE(child<QLineEdit>("txtBBExportDir")->toolTip().endsWith(
        QStringLiteral("What you type in here will be used by the Broadbase server.")));
    EXPECT_TRUE(child<QLineEdit>("txtDiffExportDir")->toolTip().endsWith(
        QStringLiteral("What you type in here will be used by the local machine (this program).")));
    EXPECT_EQ(child<DirCtrl>("dirExport")->findChild<QWidget*>(QStringLiteral("dirDir"))->toolTip(),
              QStringLiteral("Select any directory containing export files."));
}

} // namespace
