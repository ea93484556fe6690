/*
 * Tests the start window of the OLAP meta-data reports (frmMain) and its launcher MetaSelMain. The
 * StartWindow fixture gives frmMain a report factory that returns RecordingReport, whose ShowForm
 * appends a ReportCall to the fixture's calls list instead of opening a form. Tests then check
 * which report kind, server name, server object and init mode each button passed on, and whether
 * the start window was visible at that moment. Message boxes are scripted in order through
 * boxes.expect, and server contents come from the fixture's repository. The MetaSelMain tests run
 * a real report through a modal script, and also through the window's own modal loop.
 */
#include "ReportFixture.h"

#include "cubereports/Messages.h"
#include "cubereports/MetaSelMain.h"
#include "cubereports/ModalShow.h"
#include "cubereports/MetaSelReport.h"
#include "cubereports/ReportSettings.h"
#include "cubereports/frmMain.h"
#include "olap/OlapServer.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace cubereports;
using host::mb::No;
using host::mb::Yes;
namespace dlg = reportstest::dialog;

namespace {

// What a report object was handed, noted by a stand-in for the three reports.
struct ReportCall {
    // Which of the three report buttons created the report, taken from the kind the factory was
    // given.
    ReportKind kind;
    QString serverName;
    std::shared_ptr<olap::OlapServer> server;
    InitModeEnum mode;
    bool startWindowVisible;
};

// Only ShowForm does any work here; the remaining overrides return empty values so that nothing is
// listed or generated.
class RecordingReport : public MetaSelReport {
public:
    RecordingReport(ReportKind kind, QList<ReportCall>& calls, QWidget* startWindow)
        : kind_(kind), calls_(calls), startWindow_(startWindow)
    {
    }
    void ShowForm() override
    {
        // Visibility is read at the moment the report is shown, which lets a test tell that the
        // start window was hidden while the report ran.
        calls_.append({kind_, ServerName(), DSOServer(), InitMode(), startWindow_->isVisible()});
    }

protected:
    void LoadList() override {}
    ListColumns listColumns() const override { return {}; }
    TreeTable BuildInfoTree() const override { return {}; }
    QString dialogCaption() const override { return {}; }
    int helpContextId() const override { return 0; }
    QString settingsSection() const override { return {}; }
    void RetrieveDetails() override {}
    bool GenerateReport() override { return false; }

private:
    ReportKind kind_;
    QList<ReportCall>& calls_;
    QWidget* startWindow_;
};

class StartWindow : public reportstest::ReportTest {
protected:
    StartWindow()
    {
        // The lambda captures this, so every report it creates appends to this fixture's calls and
        // looks at this fixture's window.
        window.setReportFactory([this](ReportKind kind) { return std::make_unique<RecordingReport>(kind, calls, &window); });
        window.show();
    }

    template <class T>
    T* child(const char* name)
    {
        // A lookup by object name; the expectation is non-fatal and puts the missing name in the
        // failure message.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void setServer(const QString& name) { child<QLineEdit>("txtServer")->setText(name); }
    void click(const char* button) { child<QPushButton>(button)->click(); }

    static QString failureText(const QString& server)
    {
        // The prompt the tests expect after a failed connection, with its two lines joined by
        // \r\n.
        return QStringLiteral("Unable to connect to server: ") + server + QStringLiteral("\r\nDo you wish to see details?");
    }

    // Declared before window, so it is built first and destroyed last, and the reference each
    // RecordingReport holds stays valid for as long as the window lives.
    QList<ReportCall> calls;
    frmMain window;
};

using MetaSelMainTest = reportstest::ReportTest;

} // namespace

TEST_F(StartWindow, HasItsControls)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quor - OLAP: meta data reports"));
    EXPECT_EQ(child<QGroupBox>("frConnection")->title(), QStringLiteral("Connect to OLAP Server:"));
    EXPECT_EQ(child<QGroupBox>("frReport")->title(), QStringLiteral("Report on:"));
    EXPECT_EQ(child<QLabel>("lblServer")->text(), QStringLiteral("&Servername:"));
    EXPECT_EQ(child<QLabel>("lblServer")->buddy(), child<QLineEdit>("txtServer"));
    EXPECT_EQ(child<QLineEdit>("txtServer")->toolTip(), QStringLiteral("Enter the name of the server"));
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {{"cmdTestCon", "&Test connection", "Test the connection"},
                   {"cmdCubes", "&Cubes", "Generate cubes report"},
                   {"cmdDimensions", "&Dimensions", "Generate dimensions report"},
                   {"cmdRoles", "&Roles", "Generate roles report"},
                   {"cmdClose", "E&xit", ""}};
    for (const auto& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        EXPECT_EQ(button->text(), QLatin1String(b.caption));
        EXPECT_EQ(button->toolTip(), QLatin1String(b.tip));
        // Only cmdTestCon is the default button, which is why Enter in the text field tests the
        // connection in the next test.
        EXPECT_EQ(button->isDefault(), QLatin1String(b.name) == QLatin1String("cmdTestCon")) << b.name;
    }
}

TEST_F(StartWindow, EnterTestsTheConnectionAndEscapeDoesNothing)
{
    setServer(QStringLiteral("olapsrv"));
    boxes.expect(text::ConnectionSuccessful);
    child<QLineEdit>("txtServer")->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the focused line edit, and the dialog's default button handles Return; the
    // one expected box is the success message.
    QApplication::sendEvent(child<QLineEdit>("txtServer"), &enter);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape must neither unload nor hide the window, as the two checks below confirm.
    QApplication::sendEvent(&window, &escape);
    EXPECT_FALSE(window.isUnloaded());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartWindow, LoadShowsTheLastServer)
{
    settings::setLastServer(QStringLiteral("remembered"));
    // A second window is built after the setting is stored, so its load step is what fills in
    // txtServer; loading alone does not connect.
    frmMain later;
    EXPECT_EQ(later.findChild<QLineEdit*>(QStringLiteral("txtServer"))->text(), QStringLiteral("remembered"));
    EXPECT_FALSE(later.connected());
}

TEST_F(StartWindow, ReportButtonsWantAServerName)
{
    setServer(QString());
    for (const char* button : {"cmdCubes", "cmdDimensions", "cmdRoles"}) {
        // One expected box per button, so all three clicks must show the warning and none may
        // create a report.
        boxes.expect(text::SelectServerFirst);
        click(button);
    }
    EXPECT_TRUE(calls.isEmpty());
    for (const auto& shown : boxes.shown())
        EXPECT_EQ(shown.style, host::mb::OkOnly | host::mb::Exclamation);
}

TEST_F(StartWindow, TestConnectionSucceedsWithoutStoringTheServer)
{
    setServer(QStringLiteral("olapsrv"));
    boxes.expect(text::ConnectionSuccessful);
    click("cmdTestCon");
    EXPECT_TRUE(window.connected());
    ASSERT_NE(window.serverObject(), nullptr);
    EXPECT_EQ(window.serverObject()->Name(), QStringLiteral("olapsrv"));
    EXPECT_EQ(boxes.shown().first().style, host::mb::OkOnly);
    // A successful test does not remember the server; only a report that starts stores it (see the
    // check at the end of the later report test).
    EXPECT_EQ(settings::lastServer(), QString());
}

TEST_F(StartWindow, AFailedConnectionOffersItsDetails)
{
    setServer(QStringLiteral("nosuch"));
    // Answering Yes brings up a second box, which is matched only on part of its prompt and then
    // checked for its ending.
    boxes.expect(failureText(QStringLiteral("nosuch")), Yes);
    boxes.expectContaining(QStringLiteral("Error message: There is no OLAP server named 'nosuch'"));
    click("cmdTestCon");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].style, host::mb::YesNo | host::mb::DefaultButton2);
    EXPECT_TRUE(boxes.shown()[1].prompt.endsWith(QStringLiteral("\r\nError number: -2147221501")))
        << boxes.shown()[1].prompt.toStdString();
    EXPECT_EQ(window.serverObject(), nullptr);
    EXPECT_FALSE(window.connected());

    // No: nothing more.
    boxes.expect(failureText(QStringLiteral("nosuch")), No);
    click("cmdTestCon");
    EXPECT_EQ(boxes.shown().size(), 3);
}

TEST_F(StartWindow, AnEmptyNameIsTestedLikeAnyOther)
{
    setServer(QString());
    boxes.expect(failureText(QString()), Yes);
    // Unlike the report buttons, the test button does not check for an empty name first, so it
    // tries to connect and fails with its own message.
    boxes.expect(QStringLiteral("Error message: No OLAP server name was given.\r\nError number: -2147221503"));
    click("cmdTestCon");
}

TEST_F(StartWindow, AReportAfterASuccessfulTestUsesThatConnection)
{
    setServer(QStringLiteral("olapsrv"));
    boxes.expect(text::ConnectionSuccessful);
    click("cmdTestCon");
    // Kept so the check below can confirm that the report got this same object and not a new
    // connection.
    const auto tested = window.serverObject();
    click("cmdDimensions");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].kind, ReportKind::Dimensions);
    EXPECT_EQ(calls[0].server, tested);
    EXPECT_EQ(calls[0].serverName, QStringLiteral("olapsrv"));
    EXPECT_EQ(calls[0].mode, imApplication);
    EXPECT_FALSE(calls[0].startWindowVisible);  // hidden while the report runs
    EXPECT_TRUE(window.isVisible());            // and back afterwards
    EXPECT_EQ(settings::lastServer(), QStringLiteral("olapsrv"));
}

TEST_F(StartWindow, EditingTheNameMeansConnectingAgain)
{
    setServer(QStringLiteral("olapsrv"));
    // No test was run beforehand, so the report connects on its own; the assertion below expects
    // that connection to be non-null.
    click("cmdCubes");
    // Edited and back to the same text: still an edit.
    setServer(QStringLiteral("olapsr"));
    setServer(QStringLiteral("olapsrv"));
    click("cmdRoles");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].kind, ReportKind::Cubes);
    EXPECT_EQ(calls[1].kind, ReportKind::Roles);
    ASSERT_NE(calls[0].server, nullptr);
    // Any edit counts, even one that ends on the same text, so the Roles report gets a new server
    // object.
    EXPECT_NE(calls[0].server, calls[1].server);

    click("cmdCubes");  // no edit since: the same connection
    EXPECT_EQ(calls[2].server, calls[1].server);
}

TEST_F(StartWindow, AFailedTestAfterAConnectionLeavesTheReportToConnectItself)
{
    setServer(QStringLiteral("olapsrv"));
    click("cmdCubes");
    // The failed test replaces the server object; the connected flag stays.
    boxes.expect(failureText(QStringLiteral("olapsrv")), No);
    // Replacing the server's file with invalid content makes the next connection to the same name
    // fail.
    repository.remove(QStringLiteral("olapsrv"), QStringLiteral("01-retail.json"));
    repository.write(QStringLiteral("olapsrv"), QStringLiteral("01-retail.json"), "not json");
    click("cmdTestCon");
    // After the failed test the old connection is dropped while the connected flag stays set; the
    // next report therefore gets a null server plus the name, and has to connect by itself.
    EXPECT_TRUE(window.connected());
    EXPECT_EQ(window.serverObject(), nullptr);
    click("cmdCubes");
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].server, nullptr);
    EXPECT_EQ(calls[1].serverName, QStringLiteral("olapsrv"));
}

TEST_F(StartWindow, AReportThatCannotConnectIsNotStarted)
{
    setServer(QStringLiteral("nosuch"));
    boxes.expect(failureText(QStringLiteral("nosuch")), No);
    // The report button tries to connect, fails, and the box is answered No; no report starts, the
    // server is not stored and the window stays visible.
    click("cmdRoles");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(settings::lastServer(), QString());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(StartWindow, ExitAndTheCloseBoxUnloadTheWindow)
{
    int unloaded = 0;
    // Counts the unloaded signal, so the test can check that close() followed by Exit emits it
    // only once.
    QObject::connect(&window, &frmMain::unloaded, [&unloaded] { ++unloaded; });
    window.close();
    EXPECT_TRUE(window.isUnloaded());
    EXPECT_FALSE(window.isVisible());
    click("cmdClose");  // already unloaded: nothing more
    EXPECT_EQ(unloaded, 1);
}

TEST_F(MetaSelMainTest, StartReportRunsARealReportAndReturnsOnExit)
{
    // The handlers are used in the order the named forms are shown modally; the Cubes click inside
    // the first handler shows both frmInfo forms before that click returns.
    modal.then(QStringLiteral("frmMain"), [](QWidget& form) {
             form.findChild<QLineEdit*>(QStringLiteral("txtServer"))->setText(QStringLiteral("olapsrv"));
             form.findChild<QPushButton*>(QStringLiteral("cmdCubes"))->click();
             // Back from the report: its pages are gone with it.
             EXPECT_TRUE(form.isVisible());
             form.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) {
            dlg::checkObjects(form, {QStringLiteral("Stock")});
            dlg::pressReport(form);
        })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    MetaSelMain reports;
    reports.StartReport();
    // The real report produces exactly one document and removes its temporary files.
    EXPECT_EQ(desktop.documents.size(), 1);
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(settings::lastServer(), QStringLiteral("olapsrv"));
}

TEST_F(MetaSelMainTest, StartReportWaitsInARealModalLoop)
{
    // No script: the window's own modal loop runs until Exit is pressed.
    auto previous = cubereports::setModalHandler({});
    bool exited = false;
    // A zero timeout fires only once the event loop is running, by which time the start window is
    // shown modally.
    QTimer::singleShot(0, [&exited] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* start = qobject_cast<frmMain*>(widget); start && start->isVisible() && !start->isUnloaded()) {
                EXPECT_TRUE(start->isModal());
                start->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
                exited = true;
            }
    });
    // A way out should the click never come.
    QTimer::singleShot(10000, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* start = qobject_cast<frmMain*>(widget))
                start->cmdClose_Click();
    });
    MetaSelMain reports;
    reports.StartReport();
    cubereports::setModalHandler(previous);
    // Set only by the first timer, so a close done by the fallback timer alone still fails the
    // test.
    EXPECT_TRUE(exited);
}
