#include "ReportFixture.h"

#include "DemoDocuments.h"
#include "QuietWindow.h"
#include "TextFit.h"

#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/frmMain.h"
#include "cubereports/frmProgress.h"

#include <QApplication>
#include <QTabWidget>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::goesQuiet;
using namespace cubereports;

namespace {

// Names of OLAP databases, cubes and dimensions as long as the warehouse's own names run.
constexpr int olapNameLength = 50;

// The report windows of the console over the demo OLAP server, whose names are the demo's own: the
// start window, the selection dialog of each report on both of its tabs, and the progress window
// with the longest status the reports show. No text is cut at the windows' start sizes, nor at their
// minimum sizes; and shown and left alone, no window does any work.
class ReportWindowsTextFitTest : public reportstest::ReportTest {
protected:
    ReportWindowsTextFitTest()
    {
        for (const auto& [name, json] : olap::testing::demoDocuments())
            repository.write(QStringLiteral("demo"), name, json);
    }

    void checkEveryWindow()
    {
        {
            SCOPED_TRACE("frmMain");
            frmMain start;
            start.show();
            QApplication::processEvents();
            EXPECT_TRUE(goesQuiet(&start));
            EXPECT_TRUE(allTextsFit(&start));
            EXPECT_TRUE(allTextsFitAtMinimumSize(&start));
            start.hide();
        }
        {
            SCOPED_TRACE("frmProgress");
            frmProgress progress;
            progress.show();
            progress.Status(QStringLiteral("Opening database: Retail & Trade\r\nThis may take a while"));
            QApplication::processEvents();
            EXPECT_TRUE(goesQuiet(&progress));
            EXPECT_TRUE(allTextsFit(&progress));
            EXPECT_TRUE(allTextsFitAtMinimumSize(&progress));
            progress.Status(QStringLiteral("Retrieving Dimension information"));
            QApplication::processEvents();
            EXPECT_TRUE(allTextsFit(&progress));
        }

        const QList<std::pair<const char*, std::function<std::unique_ptr<MetaSelReport>()>>> reports = {
            {"cubes", [] { return std::make_unique<MetaSelCube>(); }},
            {"dimensions", [] { return std::make_unique<MetaSelDim>(); }},
            {"roles", [] { return std::make_unique<MetaSelRole>(); }},
        };
        for (const auto& [name, make] : reports) {
            SCOPED_TRACE(name);
            int checked = 0;
            modal.then(QStringLiteral("frmInfo"), [&](QWidget& form) {
                // The script stands in for the modal showing: the dialog is shown as that showing would.
                form.show();
                auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("tabInfo"));
                for (int tab = 0; tab < tabs->count(); ++tab) {
                    SCOPED_TRACE(tab);
                    tabs->setCurrentIndex(tab);
                    QApplication::processEvents();
                    EXPECT_TRUE(goesQuiet(&form));
                    EXPECT_TRUE(allTextsFit(&form));
                    EXPECT_TRUE(allTextsFitAtMinimumSize(&form));
                    ++checked;
                }
                reportstest::dialog::pressClose(form);
            });
            const std::unique_ptr<MetaSelReport> report = make();
            report->setServerName(QStringLiteral("demo"));
            report->setInitMode(imApplication);
            report->ShowForm();
            EXPECT_EQ(checked, 2);
        }
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
};

TEST_F(ReportWindowsTextFitTest, EveryReportWindowShowsItsTextsWhole)
{
    checkEveryWindow();
}

// Database, cube and dimension names as long as users' own.
TEST_F(ReportWindowsTextFitTest, EveryReportWindowShowsUsersLongNamesWhole)
{
    for (const auto& [name, json] : olap::testing::demoDocumentsWithNamesOfLength(olapNameLength))
        repository.write(QStringLiteral("demo"), name, json);
    checkEveryWindow();
}

} // namespace
