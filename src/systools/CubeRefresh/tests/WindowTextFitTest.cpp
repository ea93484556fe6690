// The process window over an OLAP server: no text is cut on any of its pages, at its start size and at
// its minimum size, and each page left alone does no work.
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include "DemoDocuments.h"

#include "QuietWindow.h"
#include "ScriptedMessageBoxes.h"
#include "TextFit.h"
#include "host/ProgressList.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace cuberefresh;
using namespace cuberefresh::test;
using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::goesQuiet;
using host::testsupport::ScriptedMessageBoxes;

namespace {

// Names of OLAP databases, cubes and dimensions as long as the warehouse's own names run.
constexpr int olapNameLength = 50;

// The process window over a server with the given databases, opened on the one named: every page,
// and the progress of a run.
void checkEveryPage(const QList<std::pair<QString, QByteArray>>& documents, const QString& database,
                    const QString& dimension, const QString& cube)
{
    TemporaryRepository repository;
    for (const auto& [name, json] : documents)
        repository.write(QStringLiteral("demo"), name, json);
    ScriptedMessageBoxes boxes;

    CubeRefreshForm form;
    form.clock = pinnedClock();
    form.Form_Load(QString());
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(QStringLiteral("demo"));
    form.field_machine_name_LostFocus();
    auto* databases = form.findChild<QComboBox*>(QStringLiteral("databaseCombo"));
    ASSERT_GE(databases->findText(database), 0);
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("ProcessTabs"));
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            form.NextButton_Click();
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), page);
        EXPECT_TRUE(goesQuiet(&form));
        EXPECT_TRUE(allTextsFit(&form));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&form));
    }
    form.put_progres_message(stampText + QStringLiteral("Processing shared dimension '") + dimension + u'\'');
    form.put_progres_message(stampText + QStringLiteral("Processing cube '") + cube + u'\'');
    form.put_progres_message(stampText + QStringLiteral("Processing cubes and dimensions finished"));
    form.findChild<host::ProgressList*>()->showLatest();
    EXPECT_TRUE(goesQuiet(&form));
    EXPECT_TRUE(allTextsFit(&form));
    form.hide();
}

TEST(WindowTextFitTest, EveryPageOfTheProcessWindowShowsItsTextsWhole)
{
    checkEveryPage(olap::testing::demoDocuments(), QStringLiteral("Retail & Trade"), QStringLiteral("Customer's Region"),
                   QStringLiteral("Sales & Warehouse"));
}

// Database, cube and dimension names as long as users' own.
TEST(WindowTextFitTest, EveryPageOfTheProcessWindowShowsUsersLongNamesWhole)
{
    using olap::testing::nameMadeLong;
    checkEveryPage(olap::testing::demoDocumentsWithNamesOfLength(olapNameLength),
                   nameMadeLong(QStringLiteral("Retail & Trade"), olapNameLength),
                   nameMadeLong(QStringLiteral("Customer's Region"), olapNameLength),
                   nameMadeLong(QStringLiteral("Sales & Warehouse"), olapNameLength));
}

} // namespace
