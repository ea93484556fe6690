// The process window over the demo OLAP server: no text is cut on any of its pages, at its start size
// and at its minimum size.
#include "CubeRefreshForm.h"
#include "OlapFixture.h"

#include "DemoDocuments.h"

#include "ScriptedMessageBoxes.h"
#include "TextFit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace cuberefresh;
using namespace cuberefresh::test;
using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::ScriptedMessageBoxes;

namespace {

TEST(WindowTextFitTest, EveryPageOfTheProcessWindowShowsItsTextsWhole)
{
    TemporaryRepository repository;
    for (const auto& [name, json] : olap::testing::demoDocuments())
        repository.write(QStringLiteral("demo"), name, json);
    ScriptedMessageBoxes boxes;

    CubeRefreshForm form;
    form.clock = pinnedClock();
    form.Form_Load(QString());
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(QStringLiteral("demo"));
    form.field_machine_name_LostFocus();
    auto* databases = form.findChild<QComboBox*>(QStringLiteral("databaseCombo"));
    ASSERT_GE(databases->findText(QStringLiteral("Retail & Trade")), 0);
    auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("ProcessTabs"));
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            form.NextButton_Click();
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentIndex(), page);
        EXPECT_TRUE(allTextsFit(&form));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&form));
    }
    form.put_progres_message(stampText + QStringLiteral("Processing shared dimension 'Customer's Region'"));
    form.put_progres_message(stampText + QStringLiteral("Processing cube 'Sales & Warehouse'"));
    form.put_progres_message(stampText + QStringLiteral("Processing cubes and dimensions finished"));
    EXPECT_TRUE(allTextsFit(&form));
    form.hide();
}

} // namespace
