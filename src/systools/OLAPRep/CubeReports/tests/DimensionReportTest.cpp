/*
 * Tests the dimension report through its dialog, driven by the fixture's modal queue. Each queued
 * step acts on the next frmInfo shown, checking objects, choosing sections, setting the index and
 * pressing Report or Close. The tests cover the dialog's texts and listing, the written page
 * against golden files, the dimension model the report builds, the level type texts, and how a run
 * ends when a database vanishes, when nothing is checked, or when the form is shown twice.
 */
#include "ReportFixture.h"

#include "cubereports/Messages.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/ReportSettings.h"
#include "cubereports/frmInfo.h"
#include "cubemodel/CubeModel.h"

#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

using namespace cubereports;
namespace dlg = reportstest::dialog;

namespace {

class DimensionReport : public reportstest::ReportTest {
protected:
    // ShowForm is called on the result only after the test has queued its dialog steps, because
    // those steps run while ShowForm is showing the dialog.
    std::unique_ptr<MetaSelDim> makeReport()
    {
        auto report = std::make_unique<MetaSelDim>();
        report->setServerName(QStringLiteral("olapsrv"));
        report->setInitMode(imApplication);
        return report;
    }

    void scriptOnePass(const QStringList& dimensions, const QList<int>& sections, bool index)
    {
        // Captured by value because the lambda runs later inside ShowForm, after temporary
        // arguments such as {dinLevel} are gone.
        modal.then(QStringLiteral("frmInfo"), [=](QWidget& form) {
                 dlg::checkObjects(form, dimensions);
                 dlg::chooseSections(form, sections);
                 dlg::setIndex(form, index);
                 dlg::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    }

    // In listing order: shared dimensions, then the private one with its cube prefix, then the
    // other database's dimension.
    const QStringList allDimensions{QStringLiteral("Time"), QStringLiteral("Store"), QStringLiteral("Store Type"),
                                    QStringLiteral("Sales <EU>^Pay"), QStringLiteral("Région")};
};

} // namespace

TEST_F(DimensionReport, ListsEveryDimensionOfEveryDatabase)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        auto& info = static_cast<frmInfo&>(form);
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Dimension Information"));
        EXPECT_EQ(info.HelpContextID(), 20120);
        EXPECT_EQ(info.findChild<QTabWidget*>(QStringLiteral("tabInfo"))->tabText(0), QStringLiteral("&Dimensions"));
        EXPECT_EQ(info.findChild<QLabel*>(QStringLiteral("lblServer"))->text(), QStringLiteral("OLAP Server:   olapsrv"));
        auto* list = info.findChild<QTreeWidget*>(QStringLiteral("lstCubes"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Dimension"));
        // Shared dimensions first, then the cubes' private ones.
        EXPECT_EQ(dlg::listed(form), (QStringList{QStringLiteral("Retail & Co|Time|N/A|Processed"),
                                                 QStringLiteral("Retail & Co|Store|N/A|Not Processed"),
                                                 QStringLiteral("Retail & Co|Store Type|N/A|Processed"),
                                                 QStringLiteral("Retail & Co|Sales <EU>^Pay|N/A|Not Processed"),
                                                 QStringLiteral("Café|Région|N/A|Not Processed")}));
        // The sections: Levels with its Level properties, and Cube.
        ASSERT_NE(info.nodeByKey(treeKey(dinLevelProp)), nullptr);
        // Level properties hangs under the Levels node in the section tree.
        EXPECT_EQ(info.nodeByKey(treeKey(dinLevelProp))->parent(), info.nodeByKey(treeKey(dinLevel)));
        EXPECT_EQ(info.nodeByKey(treeKey(dinCube))->text(0), QStringLiteral("Cube"));
        dlg::pressClose(form);
    });
    auto report = makeReport();
    report->ShowForm();
    // After the dialog closes, the settings hold "X" for the Level properties section. It is keyed
    // under "Dimensions" by the parent and child node texts joined with "_".
    EXPECT_EQ(settings::selection(QStringLiteral("Dimensions"), QStringLiteral("Levels_Level properties"), {}), QStringLiteral("X"));
}

TEST_F(DimensionReport, PageWithIndexLevelsPropertiesAndCubes)
{
    scriptOnePass(allDimensions, {dinLevel, dinLevelProp, dinCube}, true);
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    // The written page is the document handed to the desktop to open.
    EXPECT_EQ(desktop.documents, report->pageFiles());
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("dimension-index.html"));
}

TEST_F(DimensionReport, PageWithoutIndexOneLevelTablePerDimension)
{
    // No index and only the Levels section, so the page has a level table per dimension and
    // nothing else.
    scriptOnePass({QStringLiteral("Time"), QStringLiteral("Store")}, {dinLevel}, false);
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("dimension-plain.html"));
}

TEST_F(DimensionReport, ModelHoldsWhatThePageShows)
{
    scriptOnePass(allDimensions, {dinLevel, dinLevelProp, dinCube}, false);
    auto report = makeReport();
    report->ShowForm();
    const auto dimensions = report->dimensions();
    ASSERT_EQ(dimensions->Count(), 5);
    // Dimension 3 is Virtual and in no cube. A never-processed dimension shows "Not processed",
    // while an unprocessed cube shows "Not Processed" with a capital P.
    const struct {
        int position;
        const char* lastDate;
        const char* kind;
        const char* type;
        int levels;
        int cubes;
    } expected[] = {
        {1, "31 Mar 2024 18:45:00", "Time", "Shared", 3, 1},
        {2, "Not processed", "Standard", "Shared", 2, 2},
        {3, "1 Apr 2024 08:00:00", "Standard", "Virtual", 1, 0},
        {4, "Not processed", "Standard", "Private", 1, 1},
        {5, "Not processed", "Standard", "Shared", 1, 1},
    };
    for (const auto& e : expected) {
        const auto dimension = dimensions->Item(e.position);
        EXPECT_EQ(dimension->DimLastDate(), QLatin1String(e.lastDate)) << e.position;
        EXPECT_EQ(dimension->TimeDim(), QLatin1String(e.kind)) << e.position;
        EXPECT_EQ(dimension->DimType(), QLatin1String(e.type)) << e.position;
        EXPECT_EQ(dimension->Levels()->Count(), e.levels) << e.position;
        EXPECT_EQ(dimension->CubesInDimensions()->Count(), e.cubes) << e.position;
    }
    const auto all = dimensions->Item(1)->Levels()->Item(1);
    // "&nbsp" stands in for an empty column. Time's first level is the all level, with key "(All)"
    // and one element.
    EXPECT_EQ(all->MemberName(), QStringLiteral("&nbsp"));  // an empty member-name column
    EXPECT_EQ(all->MemberKey(), QStringLiteral("(All)"));
    EXPECT_EQ(all->LevelElements(), QStringLiteral("1"));
    const auto city = dimensions->Item(2)->Levels()->Item(1);
    ASSERT_EQ(city->MemberProperties()->Count(), 2);
    EXPECT_EQ(city->MemberProperties()->Item(2)->SourceColumn(), QStringLiteral("&nbsp"));
    const auto store = dimensions->Item(2)->CubesInDimensions();
    EXPECT_EQ(store->Item(1)->CubeName(), QStringLiteral("Sales <EU>"));
    EXPECT_EQ(store->Item(1)->CubeDate(), QStringLiteral("31 Mar 2024 19:00:00"));
    EXPECT_EQ(store->Item(2)->CubeDate(), QStringLiteral("Not Processed"));
}

TEST(LevelTypes, CodesGiveTheirTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {{20, "Years"},    {36, "Half Years"}, {68, "Quarters"}, {132, "Months"},   {260, "Weeks"},
                 {516, "Days"},    {772, "Hours"},     {1028, "Minutes"}, {2052, "Seconds"}, {0, "Standard"},
                 {1, "Standard"},  {21, "Standard"}};
    // Codes outside the mapped ones, such as 0, 1 and 21, give "Standard".
    for (const auto& c : cases)
        EXPECT_EQ(MetaSelDim::LevelTypeText(c.code), QLatin1String(c.text)) << c.code;
}

TEST_F(DimensionReport, ADatabaseGoneSinceTheListingEndsTheRunWithItsError)
{
    modal.then(QStringLiteral("frmInfo"), [this](QWidget& form) {
        dlg::checkObjects(form, {QStringLiteral("Région")});
        // The database's document is removed after the listing but before Report, so reading it
        // fails. The message box must name the file, and no progress window is left behind.
        repository.remove(QStringLiteral("olapsrv"), QStringLiteral("02-cafe.json"));
        dlg::pressReport(form);
    });
    boxes.expectContaining(QStringLiteral("02-cafe.json"));
    auto report = makeReport();
    report->ShowForm();  // returns normally; the dialog is not shown again
    EXPECT_EQ(report->progressWindow(), nullptr);
}

TEST_F(DimensionReport, NothingCheckedMeansNothingToDisplay)
{
    // With no object checked, the report shows the nothing-to-display message and writes no page.
    scriptOnePass({}, {dinLevel}, true);
    boxes.expect(text::NothingToDisplay);
    auto report = makeReport();
    report->ShowForm();
    EXPECT_TRUE(report->pageFiles().isEmpty());
}

TEST_F(DimensionReport, ShowingAgainAppendsTheListing)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        // The second listing repeats every dimension; the list shows each once.
        EXPECT_EQ(dlg::listed(form).size(), 5);
        dlg::pressClose(form);
    });
    auto report = makeReport();
    report->ShowForm();
    report->ShowForm();
    EXPECT_EQ(report->listTable().size(), 10u);
}
