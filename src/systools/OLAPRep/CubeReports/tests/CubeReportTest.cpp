/*
 * Drives the cubes report end to end through its selection dialog, using the ReportTest fixture.
 * Each modal.then call queues what to do at the next showing of the named dialog, in order; the
 * fixture's boxes member records and checks message boxes, desktop notes the documents opened, and
 * repository holds the files each server's databases are read from. The helper classes replace a
 * host service or watch paints for the life of one test and put things back in their destructors.
 * Stored selections are checked afterwards through settings::selection.
 */
#include "ReportFixture.h"

#include "cubereports/Messages.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/ReportSettings.h"
#include "cubereports/frmInfo.h"
#include "cubereports/frmProgress.h"
#include "cubemodel/CubeModel.h"
#include "olap/OlapServer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace cubereports;
namespace dlg = reportstest::dialog;

namespace {

class CubeReport : public reportstest::ReportTest {
protected:
    // A report as the start window sets it up, with the server connected by name.
    std::unique_ptr<MetaSelCube> makeReport(InitModeEnum mode = imApplication)
    {
        auto report = std::make_unique<MetaSelCube>();
        report->setServerName(QStringLiteral("olapsrv"));
        report->setInitMode(mode);
        return report;
    }

    // One pass: these cubes and sections, then Close.
    void scriptOnePass(const QStringList& cubes, const QList<int>& sections, bool index)
    {
        // The dialog comes back after each Report, so a second showing is scripted to end the run
        // with Close.
        modal.then(QStringLiteral("frmInfo"), [=](QWidget& form) {
                 dlg::checkObjects(form, cubes);
                 dlg::chooseSections(form, sections);
                 dlg::setIndex(form, index);
                 dlg::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    }
};

// A message box service that notes whether a progress window is on screen when a box shows.
class ProgressWatchingBoxes : public host::MessageBoxService {
public:
    // The shared pointer's deleter does nothing because the object lives on the test's stack; the
    // destructor puts back the service it replaced.
    ProgressWatchingBoxes() { previous_ = host::setMessageBoxService(std::shared_ptr<host::MessageBoxService>(this, [](auto*) {})); }
    ~ProgressWatchingBoxes() override { host::setMessageBoxService(previous_); }
    int show(const QString& prompt, int, const QString&) override
    {
        prompts << prompt;
        // -1 stands for no visible progress window when the box appeared.
        float value = -1;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<frmProgress*>(widget); progress && progress->isVisible())
                value = progress->value();
        progressValues << value;
        // Every box is answered with Ok.
        return host::mb::Ok;
    }
    QStringList prompts;
    QList<float> progressValues;

private:
    std::shared_ptr<host::MessageBoxService> previous_;
};

// A desktop that cannot start a browser.
class NoBrowserDesktop : public host::DesktopService {
public:
    NoBrowserDesktop() { previous_ = host::setDesktopService(std::shared_ptr<host::DesktopService>(this, [](auto*) {})); }
    ~NoBrowserDesktop() override { host::setDesktopService(previous_); }

protected:
    // Returning false makes a launch fail at once.
    bool launchDocument(const QString&, std::function<void()>) override { return false; }
    bool launchTextViewer(const QString&, std::function<void()>) override { return false; }

private:
    std::shared_ptr<host::DesktopService> previous_;
};

// Notes what the progress window's status box showed each time it was painted, with the bar.
class StatusPaints : public QObject {
public:
    // An application-wide filter sees the paint events of every widget, including the progress
    // window's label.
    StatusPaints() { qApp->installEventFilter(this); }
    ~StatusPaints() override { qApp->removeEventFilter(this); }
    // One paint: the label's text and the bar's value at that moment.
    struct Paint {
        QString status;
        int bar;
    };
    QList<Paint> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lblStatus"))
            if (auto* label = qobject_cast<QLabel*>(watched))
                if (auto* bar = label->window()->findChild<QProgressBar*>(QStringLiteral("prgBar")))
                    paints.append({label->text(), bar->value()});
        // Returns false so the label still paints.
        return false;
    }
};

} // namespace

TEST_F(CubeReport, ListsEveryCubeOfEveryDatabaseInTheDialog)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        // The cast holds because the script is keyed to the frmInfo object name.
        auto& info = static_cast<frmInfo&>(form);
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Cube Information"));
        EXPECT_EQ(info.HelpContextID(), 20110);
        EXPECT_EQ(info.findChild<QLabel*>(QStringLiteral("lblServer"))->text(), QStringLiteral("OLAP Server:   olapsrv"));
        EXPECT_EQ(info.findChild<QTabWidget*>(QStringLiteral("tabInfo"))->tabText(0), QStringLiteral("C&ubes"));
        // The empty first database adds no rows.
        EXPECT_EQ(dlg::listed(form), (QStringList{QStringLiteral("Retail & Co|Sales <EU>|2.50 MB|Processed"),
                                                 QStringLiteral("Retail & Co|Stock|0.00 MB|Not Processed"),
                                                 QStringLiteral("Café|Kaffee & Kuchen|0.00 MB|Not Processed")}));
        // No progress window while the dialog is shown.
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmProgress*>(widget) && widget->isVisible());
        dlg::pressClose(form);
    });
    auto report = makeReport();
    report->ShowForm();
    // Close alone makes no page and opens nothing.
    EXPECT_TRUE(report->pageFiles().isEmpty());
    EXPECT_TRUE(desktop.documents.isEmpty());
    // Closing saved the selections all the same.
    EXPECT_EQ(settings::selection(QStringLiteral("Cubes"), QStringLiteral("Root_Measures"), {}), QStringLiteral("X"));
    EXPECT_EQ(settings::selection(QStringLiteral("Cubes"), QStringLiteral("Retail & Co_Stock"), {}), QStringLiteral(" "));
}

TEST_F(CubeReport, PageWithIndexAndEverySection)
{
    scriptOnePass({QStringLiteral("Sales <EU>"), QStringLiteral("Stock"), QStringLiteral("Kaffee & Kuchen")},
                  {1, 2, 3, 4, 5, 6, 7}, true);
    auto report = makeReport();
    report->ShowForm();
    // One Report press gives one page, which is also the document opened.
    ASSERT_EQ(report->pageFiles().size(), 1);
    EXPECT_EQ(desktop.documents, report->pageFiles());
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("cube-index.html"));
    EXPECT_TRUE(report->indexChoice());
    // Report was pressed last with these choices; they are stored.
    EXPECT_EQ(settings::selection(QStringLiteral("Cubes"), QStringLiteral("ReportPageWithIndex"), {}), QStringLiteral("X"));
    EXPECT_EQ(settings::selection(QStringLiteral("Cubes"), QStringLiteral("Retail & Co_Stock"), {}), QStringLiteral("X"));
}

TEST_F(CubeReport, PageWithoutIndexAndSomeSections)
{
    // Partitions without their data sources, dimensions without levels, no roles.
    scriptOnePass({QStringLiteral("Sales <EU>")}, {2, 4, 6, 7}, false);
    // Run in imOLAPServer mode, against its own golden page.
    auto report = makeReport(imOLAPServer);
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("cube-plain.html"));
}

TEST_F(CubeReport, SelectionsOfAnEarlierRunAreRestored)
{
    scriptOnePass({QStringLiteral("Stock")}, {6}, true);
    // The first run stores Stock, section 6 and the index choice; the second run's dialog must
    // show them restored.
    makeReport()->ShowForm();
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        auto& info = static_cast<frmInfo&>(form);
        EXPECT_EQ(info.chkIndexValue(), 1);
        EXPECT_EQ(info.nodeByKey(treeKey(cinMsr))->checkState(0), Qt::Checked);
        EXPECT_EQ(info.nodeByKey(treeKey(cinpart))->checkState(0), Qt::Unchecked);
        dlg::pressReport(form);  // Stock is still checked
    });
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    auto report = makeReport();
    report->ShowForm();
    // Only Stock, with its measures and no partitions, reaches the report.
    ASSERT_EQ(report->cubes()->Count(), 1);
    EXPECT_EQ(report->cubes()->Item(1)->CubeName(), QStringLiteral("Stock"));
    EXPECT_EQ(report->cubes()->Item(1)->Measures()->Count(), 1);
    EXPECT_EQ(report->cubes()->Item(1)->Partitions()->Count(), 0);
}

TEST_F(CubeReport, TwoPassesMakeTwoPagesThatGoWithTheReport)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
             dlg::checkObjects(form, {QStringLiteral("Stock")});
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) {
            // The dialog comes back as it was left.
            EXPECT_EQ(static_cast<frmInfo&>(form).LastAction(), laCancel);
            dlg::checkObjects(form, {QStringLiteral("Sales <EU>")});
            dlg::pressReport(form);
        })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    auto report = makeReport();
    report->ShowForm();
    const QStringList pages = report->pageFiles();
    ASSERT_EQ(pages.size(), 2);
    // Each pass writes its own page file.
    EXPECT_NE(pages[0], pages[1]);
    EXPECT_EQ(desktop.documents, pages);
    EXPECT_EQ(tempFiles().size(), 4);  // two pages and their two reservations
    report.reset();
    // Releasing the report deletes pages and reservations alike.
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(CubeReport, APageDeletedMeanwhileIsReportedOnceAndTheOthersStillGo)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
             dlg::checkObjects(form, {QStringLiteral("Stock")});
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressReport(form); })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 2);
    // Deleting the first page by hand leaves its .tmp reservation behind; erasing fails for it
    // once, with one message, while the second page and its reservation are removed.
    QFile::remove(report->pageFiles().first());
    // The twin is the page's base name with .tmp, the one name expected to remain.
    const QString twin = QFileInfo(report->pageFiles().first()).completeBaseName() + QStringLiteral(".tmp");
    boxes.expect(text::ErasingFailed);
    report.reset();
    EXPECT_EQ(tempFiles(), QStringList{twin});
}

TEST_F(CubeReport, NothingCheckedMeansNothingToDisplay)
{
    ProgressWatchingBoxes watcher;
    // Nothing is checked in the list, so the pass has nothing to display.
    scriptOnePass({}, {1, 2}, false);
    auto report = makeReport();
    report->ShowForm();
    EXPECT_EQ(watcher.prompts, QStringList{text::NothingToDisplay});
    // The pass's progress window was still up, with the retrieval's share added row by row.
    ASSERT_EQ(watcher.progressValues.size(), 1);
    EXPECT_NEAR(watcher.progressValues.first(), 75.0f, 0.01f);
    EXPECT_TRUE(report->pageFiles().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    // No progress window is left on the report after the run.
    EXPECT_EQ(report->progressWindow(), nullptr);
}

TEST_F(CubeReport, WithoutApplicationModeNoProgressWindowAppears)
{
    ProgressWatchingBoxes watcher;
    scriptOnePass({}, {1}, false);
    auto report = makeReport(imOLAPServer);
    report->ShowForm();
    // The one box came up with no progress window visible.
    EXPECT_EQ(watcher.progressValues, QList<float>{-1.0f});
}

TEST_F(CubeReport, AnUnknownServerEndsTheRunWithTheErrorsDescription)
{
    auto report = makeReport();
    report->setServerName(QStringLiteral("nosuchserver"));
    // The connection fails inside ShowForm; its error description is shown in an OkOnly box titled
    // with the reports' title.
    boxes.expectContaining(QStringLiteral("There is no OLAP server named 'nosuchserver'"));
    report->ShowForm();  // returns normally, no dialog shown
    EXPECT_EQ(report->progressWindow(), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().style, host::mb::OkOnly);
    EXPECT_EQ(boxes.shown().first().title, ReportsTitle);
}

TEST_F(CubeReport, AConnectedServerIsUsedAsHandedIn)
{
    auto server = std::make_shared<olap::OlapServer>();
    server->Connect(QStringLiteral("OLAPSRV"));  // names match without regard to case
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblServer"))->text(), QStringLiteral("OLAP Server:   OLAPSRV"));
        dlg::pressClose(form);
    });
    auto report = makeReport();
    // A server handed in wins over the name: the caption shows the handed-in name and the same
    // pointer comes back.
    report->setServerName(QStringLiteral("ignored"));
    report->setDSOServer(server);
    report->ShowForm();
    EXPECT_EQ(report->DSOServer(), server);
}

TEST_F(CubeReport, NoTemporaryFileMeansNoPageAndTheDialogAgain)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
             dlg::checkObjects(form, {QStringLiteral("Stock")});
             // TEMP points to a folder that does not exist just before Report, so no temporary
             // file can be made.
             qputenv("TEMP", "/nonexistent/quorvyx-reports");
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    // The message is expected and the dialog shows again, to be closed.
    boxes.expect(text::NoTemporaryFile);
    auto report = makeReport();
    report->ShowForm();
    EXPECT_TRUE(report->pageFiles().isEmpty());
}

TEST_F(CubeReport, ABrowserThatCannotStartLeavesThePageUntilTheEnd)
{
    NoBrowserDesktop noBrowser;
    scriptOnePass({QStringLiteral("Stock")}, {1}, false);
    // The page stays on disk while the report lives and is removed when it is released.
    boxes.expectContaining(text::NoBrowser);
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    // The message names the page on a line of its own, so that the user can open it another way.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().prompt, text::NoBrowser + u'\n' + report->pageFiles().first());
    EXPECT_TRUE(QFileInfo::exists(report->pageFiles().first()));
    report.reset();
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The launcher started, and reports later, while the dialog is open again, that it found no
// browser: the same message, naming the page, which is still there.
TEST_F(CubeReport, ALauncherThatFailsAfterItsStartIsReportedWhileThePageStays)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
             dlg::checkObjects(form, {QStringLiteral("Stock")});
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [this](QWidget& form) {
            // The fixture's desktop keeps the launcher's later-failure callback; calling it plays
            // the failure while the dialog is open.
            ASSERT_EQ(desktop.laterFailures.size(), 1);
            EXPECT_TRUE(boxes.shown().isEmpty());
            ASSERT_TRUE(desktop.laterFailures.first());
            desktop.laterFailures.first()();
            ASSERT_EQ(boxes.shown().size(), 1);
            // The late message names the first page opened, which still exists.
            EXPECT_EQ(boxes.shown().first().prompt, text::NoBrowser + u'\n' + desktop.documents.first());
            EXPECT_TRUE(QFileInfo::exists(desktop.documents.first()));
            dlg::pressClose(form);
        });
    boxes.expectContaining(text::NoBrowser);
    auto report = makeReport();
    report->ShowForm();
}

TEST_F(CubeReport, AServerWithoutCubesHasNothingToDisplay)
{
    // Server bare gets a single database with no cubes, so the list is empty and Report has
    // nothing to display.
    repository.write(QStringLiteral("bare"), QStringLiteral("a.json"), R"({ "name": "Only" })");
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
             EXPECT_TRUE(dlg::listed(form).isEmpty());
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    boxes.expect(text::NothingToDisplay);
    auto report = makeReport();
    report->setServerName(QStringLiteral("bare"));
    report->ShowForm();
}

TEST_F(CubeReport, ACubeThatCannotBeReadIsLeftOut)
{
    modal.then(QStringLiteral("frmInfo"), [this](QWidget& form) {
             dlg::checkObjects(form, {QStringLiteral("Stock"), QStringLiteral("Kaffee & Kuchen")});
             // The café's database goes away after the list was made.
             repository.remove(QStringLiteral("olapsrv"), QStringLiteral("02-cafe.json"));
             dlg::pressReport(form);
         })
        .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    auto report = makeReport();
    report->ShowForm();
    // The missing database's cube is dropped and the run goes on with Stock.
    ASSERT_EQ(report->cubes()->Count(), 1);
    EXPECT_EQ(report->cubes()->Item(1)->CubeName(), QStringLiteral("Stock"));
}

// Opening a database can take long without a showing; the window painted last before it shows the
// database's status, not the bar alone (a showing just before it would have left the box empty).
TEST_F(CubeReport, TheStatusOfAnOpeningDatabaseIsShownBeforeTheWait)
{
    // The same check runs for the three report kinds.
    const struct {
        const char* report;
        std::function<std::unique_ptr<MetaSelReport>()> make;
    } cases[] = {
        {"cubes", [] { return std::unique_ptr<MetaSelReport>(new MetaSelCube); }},
        {"dimensions", [] { return std::unique_ptr<MetaSelReport>(new MetaSelDim); }},
        {"roles", [] { return std::unique_ptr<MetaSelReport>(new MetaSelRole); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // A fresh watcher per kind, so the paints of one run do not count for the next.
        StatusPaints painted;
        QList<StatusPaints::Paint> beforeDialog;
        modal.then(QStringLiteral("frmInfo"), [&](QWidget& form) {
            // Taken as the dialog shows, before anything later is painted.
            beforeDialog = painted.paints;
            dlg::pressClose(form);
        });
        auto report = c.make();
        report->setServerName(QStringLiteral("olapsrv"));
        report->setInitMode(imApplication);
        report->ShowForm();
        ASSERT_FALSE(beforeDialog.isEmpty());
        EXPECT_EQ(beforeDialog.last().status, QStringLiteral("Opening database: Café\nThis may take a while"));
        // The bar stood at 100 by then.
        EXPECT_EQ(beforeDialog.last().bar, 100);
    }
}
