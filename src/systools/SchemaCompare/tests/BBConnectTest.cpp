/*
 * Tests the BBConnect logon control with a gtest fixture. The ODBC sandbox is created once for the
 * suite, and each test gets a work area and a fresh control, with handles to its child widgets
 * looked up by object name. The tests cover the initial state, the heights of the advanced layout,
 * the automatic data source name that follows the server text, reading the data source list,
 * LogonChange counts, checks and messages at logon, and which settings are stored and restored,
 * the password never among them. Tests that need a local server are guarded by
 * REQUIRE_LOCAL_BROADBASE.
 */
#include "BBConnect.h"

#include "FormTestSupport.h"
#include "LocalBroadbase.h"
#include "Resources.h"

#include "ado/Connection.h"
#include "host/Environment.h"

#include "OdbcSandbox.h"
#include "ScriptedMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using host::testsupport::ScriptedMessageBoxes;

namespace {

class BBConnectTest : public ::testing::Test {
protected:
    // The sandbox instance is created before any test of the suite runs, so every test's data
    // sources go to it.
    static void SetUpTestSuite() { ado::testing::OdbcSandbox::instance(); }

    template <typename T>
    T* child(const char* name)
    {
        // findChild returns null when no child has the name, so renaming a child widget breaks
        // these handles.
        return logon.findChild<T*>(QString::fromLatin1(name));
    }

    // Members are built in declaration order: the work area comes before the control and is
    // destroyed after it, and the child handles below are looked up once logon exists.
    formtest::WorkArea work;
    BBConnect logon;
    QLineEdit* server = child<QLineEdit>("txtBBServer");
    QLineEdit* user = child<QLineEdit>("txtUser");
    QLineEdit* password = child<QLineEdit>("txtPswd");
    QCheckBox* useDataSource = child<QCheckBox>("chkODBC");
    QComboBox* dataSource = child<QComboBox>("cboODBC");
};

TEST_F(BBConnectTest, StartsEmptyAndEditableWithTheDataSourceListDisabled)
{
    EXPECT_TRUE(logon.RemoteEnabled());
    EXPECT_FALSE(logon.Advanced());
    EXPECT_EQ(server->text(), QString());
    EXPECT_EQ(user->text(), QString());
    EXPECT_EQ(password->text(), QString());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText(QStringLiteral("pw1"));
    // The three typed characters are echoed as three masks; the field is cleared again so that the
    // remaining checks see it empty.
    EXPECT_EQ(password->displayText(), QStringLiteral("***"));
    password->clear();
    EXPECT_FALSE(useDataSource->isChecked());
    EXPECT_FALSE(dataSource->isEnabled());
    EXPECT_EQ(logon.height(), host::twipsToPixels(2670));
}

TEST_F(BBConnectTest, AdvancedShowsTheDataSourceRowByTheControlsHeight)
{
    struct Case {
        bool advanced;
        int heightTwips;
    };
    // Setting true and then false moves the layout both ways from the default, non-advanced state:
    // 2775 twips with the data source row, 1900 without it.
    for (const Case& c : {Case{true, 2775}, Case{false, 1900}}) {
        logon.setAdvanced(c.advanced);
        EXPECT_EQ(logon.Advanced(), c.advanced);
        EXPECT_EQ(logon.height(), host::twipsToPixels(c.heightTwips));
        EXPECT_EQ(useDataSource->isVisibleTo(&logon), c.advanced);
        EXPECT_EQ(dataSource->isVisibleTo(&logon), c.advanced);
    }
}

TEST_F(BBConnectTest, TheAutomaticDataSourceFollowsTheServerNameAsTyped)
{
    server->setText(QStringLiteral("myHost"));
    // The automatic name is the fixed prefix plus the server text exactly as typed.
    EXPECT_EQ(dataSource->currentText(), QStringLiteral("BB_AUTO_DS_myHost"));

    // A chosen data source stays when the server changes.
    useDataSource->click();
    dataSource->setCurrentText(QStringLiteral("OTHER"));
    server->setText(QStringLiteral("elsewhere"));
    EXPECT_EQ(dataSource->currentText(), QStringLiteral("OTHER"));
}

TEST_F(BBConnectTest, TickingTheDataSourceReadsTheListAndOffersTheAutomaticName)
{
    ado::testing::OdbcSandbox& odbc = ado::testing::OdbcSandbox::instance();
    // The sources are added zeta first, and the test expects Alpha ahead of zeta in the list.
    odbc.addSqliteDataSource(QStringLiteral("zeta_source"));
    odbc.addSqliteDataSource(QStringLiteral("Alpha_source"));
    server->setText(QStringLiteral("box"));

    useDataSource->click();
    EXPECT_TRUE(dataSource->isEnabled());
    EXPECT_EQ(dataSource->currentText(), QStringLiteral("BB_AUTO_DS_box"));
    const int alpha = dataSource->findText(QStringLiteral("Alpha_source"));
    const int zeta = dataSource->findText(QStringLiteral("zeta_source"));
    ASSERT_GE(alpha, 0);
    ASSERT_GE(zeta, 0);
    EXPECT_LT(alpha, zeta);

    // Unticking disables the list and brings the automatic name back.
    useDataSource->click();
    EXPECT_FALSE(dataSource->isEnabled());
    EXPECT_EQ(dataSource->currentText(), QStringLiteral("BB_AUTO_DS_box"));
    odbc.removeDataSource(QStringLiteral("zeta_source"));
    odbc.removeDataSource(QStringLiteral("Alpha_source"));
}

TEST_F(BBConnectTest, LogonChangeFollowsTheThreeTextsOnly)
{
    // Three typed characters give three signals and each setText gives one more, five in all;
    // ticking the box and editing the data source add none.
    formtest::SignalCounter changes(&logon, &BBConnect::LogonChange);
    formtest::typeInto(password, QStringLiteral("abc"));
    EXPECT_EQ(changes.count(), 3);
    user->setText(QStringLiteral("U"));
    server->setText(QStringLiteral("S"));
    EXPECT_EQ(changes.count(), 5);
    useDataSource->click();
    dataSource->setCurrentText(QStringLiteral("typed"));
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(BBConnectTest, AnEmptyPasswordFailsTheCheckBeforeAnyConnection)
{
    user->setText(QStringLiteral("ADMIN"));
    ScriptedMessageBoxes boxes;
    // With a user but no password, the message comes before any connection is tried, under the
    // error title, and the state is left at StateErrorShown.
    boxes.expect(QStringLiteral("User or password is missing"));
    EXPECT_FALSE(logon.SettingsOK());
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("QuorVYX Differ - Error"));
    EXPECT_EQ(OperationState(), StateErrorShown);
}

TEST_F(BBConnectTest, WithoutRemoteServersTheServerIsThisComputerWhateverWasStored)
{
    // A server stored under Env1 is ignored once remote servers are off: the field is disabled,
    // painted with the button colour, and the name is this computer's.
    host::UserSettings(QStringLiteral("QuorVYXDiff")).setValue(QStringLiteral("Env1"), QStringLiteral("LAST_BBSRV"),
                                                               QStringLiteral("faraway"));
    logon.setRemoteEnabled(false);
    logon.InitFromRegistry(QStringLiteral("QuorVYXDiff"), QStringLiteral("Env1"));

    EXPECT_FALSE(logon.RemoteEnabled());
    EXPECT_FALSE(server->isEnabled());
    EXPECT_EQ(logon.bbServerName(), LocalServerName());
    EXPECT_EQ(server->palette().color(QPalette::Disabled, QPalette::Base),
              QApplication::palette().color(QPalette::Button));

    logon.setRemoteEnabled(true);
    EXPECT_TRUE(server->isEnabled());
    EXPECT_EQ(server->palette().color(QPalette::Active, QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST_F(BBConnectTest, SettingsKeepUserServerAndChosenDataSourceButNeverThePassword)
{
    const QString application = QStringLiteral("QuorVYXDiff");
    const QString section = QStringLiteral("Env2");
    server->setText(QStringLiteral("dbhost"));
    user->setText(QStringLiteral("operator"));
    // The space and quote in the password show that no part of it reaches the stored settings
    // text.
    password->setText(QStringLiteral("pa ss\"word"));
    useDataSource->click();
    dataSource->setCurrentText(QStringLiteral("GONE_SOURCE"));
    logon.SaveSettings(application, section);
    EXPECT_FALSE(formtest::settingsText().contains(QStringLiteral("pa ss")));

    // The stored data source is shown ticked even though the driver manager no longer has it.
    BBConnect restored;
    restored.InitFromRegistry(application, section);
    EXPECT_EQ(restored.findChild<QLineEdit*>(QStringLiteral("txtUser"))->text(), QStringLiteral("operator"));
    EXPECT_EQ(restored.bbServerName(), QStringLiteral("dbhost"));
    EXPECT_EQ(restored.findChild<QLineEdit*>(QStringLiteral("txtPswd"))->text(), QString());
    EXPECT_TRUE(restored.findChild<QCheckBox*>(QStringLiteral("chkODBC"))->isChecked());
    EXPECT_TRUE(restored.findChild<QComboBox*>(QStringLiteral("cboODBC"))->isEnabled());
    EXPECT_EQ(restored.findChild<QComboBox*>(QStringLiteral("cboODBC"))->currentText(), QStringLiteral("GONE_SOURCE"));

    // With the box clear the data source is stored empty, and the automatic name comes back.
    restored.findChild<QCheckBox*>(QStringLiteral("chkODBC"))->click();
    restored.SaveSettings(application, section);
    // The default "?" tells a missing key from the empty value that an unticked box stores.
    EXPECT_EQ(host::UserSettings(application).value(section, QStringLiteral("LAST_BBDSN"), QStringLiteral("?")), QString());
    BBConnect again;
    again.InitFromRegistry(application, section);
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("chkODBC"))->isChecked());
    EXPECT_FALSE(again.findChild<QComboBox*>(QStringLiteral("cboODBC"))->isEnabled());
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("cboODBC"))->currentText(), QStringLiteral("BB_AUTO_DS_dbhost"));
}

TEST_F(BBConnectTest, NothingStoredGivesAdminOnThisComputerUnderTheControlsOwnDefaults)
{
    // With no arguments, the control reads and writes its own default application and section,
    // which the check at the end of this test names.
    logon.InitFromRegistry();
    EXPECT_EQ(user->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(logon.bbServerName(), LocalServerName());

    user->setText(QStringLiteral("someone"));
    logon.SaveSettings();
    EXPECT_EQ(host::UserSettings(QStringLiteral("QuorVYX")).value(QStringLiteral("BBConnect"), QStringLiteral("LAST_USER")),
              QStringLiteral("someone"));
}

TEST_F(BBConnectTest, LogsOnToThisComputersServerAndShowsWhyALogonFails)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    logon.InitFromRegistry();
    password->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
    EXPECT_TRUE(logon.SettingsOK()); // a box would fail the test
    std::unique_ptr<ado::Connection> connection = logon.getADOConnection();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->isOpen());

    struct Case {
        QString user;
        QString password;
        QString message;
    };
    // The first case fails at the logon itself, and the second passes the password check but fails
    // when the connection is opened.
    const QList<Case> cases{
        {QStringLiteral("ADMIN"), QStringLiteral("wrong"), QStringLiteral("Logon denied")},
        // An empty user passes the password test and fails at the open, with the driver's message.
        {QString(), QString::fromLatin1(formtest::LocalBroadbase::Password), QStringLiteral("[Broadbase]")},
    };
    for (const Case& c : cases) {
        user->setText(c.user);
        password->setText(c.password);
        // Each case starts idle so that the previous case's error state does not block its
        // message.
        setOperationState(StateIdle);
        ScriptedMessageBoxes boxes;
        boxes.expectContaining(c.message);
        EXPECT_FALSE(logon.SettingsOK());
        EXPECT_FALSE(logon.getADOConnection()); // and no second box: the error gate holds
    }
}

TEST_F(BBConnectTest, TheAutomaticDataSourceNameKeepsTheServerNameAsTyped)
{
    REQUIRE_LOCAL_BROADBASE(localServer);
    const QString upper = LocalServerName().toUpper();
    // An upper-case name equal to the original could not show whether the case is kept, so the
    // test is skipped.
    if (upper == LocalServerName())
        GTEST_SKIP() << "this computer's name has no small letters";
    logon.InitFromRegistry();
    server->setText(upper);
    password->setText(QString::fromLatin1(formtest::LocalBroadbase::Password));
    ScriptedMessageBoxes boxes;
    // The expected message names the data source with the server in upper case, as typed.
    boxes.expect(NoDataSourceText(QStringLiteral("BB_AUTO_DS_") + upper));
    EXPECT_FALSE(logon.getADOConnection());
}

TEST_F(BBConnectTest, ToolTips)
{
    // Each of the five controls gets its tooltip from InitToolTips.
    logon.InitToolTips();
    EXPECT_EQ(server->toolTip(), QStringLiteral("The name of the computer on which the Broadbase server is located"));
    EXPECT_EQ(user->toolTip(), QStringLiteral("Broadbase user with Administrator's privileges"));
    EXPECT_EQ(password->toolTip(), QStringLiteral("The password of the Broadbase user mentioned above"));
    EXPECT_EQ(dataSource->toolTip(), QStringLiteral("Select the ODBC connection to the Broadbase server"));
    EXPECT_EQ(useDataSource->toolTip(), QStringLiteral("Click here to select a non-default ODBC source name"));
}

} // namespace
