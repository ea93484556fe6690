// The export wizard's window over the demo OLAP server: no text is cut on any of its pages, at its
// start size and at its minimum size.
#include "TestSupport.h"

#include "cubedefwriter/TQDExportWizard.h"

#include "DemoDocuments.h"
#include "ScriptedMessageBoxes.h"
#include "TextFit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::ScriptedMessageBoxes;
using namespace tqdtest;

namespace {

TEST(WindowTextFitTest, EveryPageOfTheWizardShowsItsTextsWhole)
{
    OlapRepository repository;
    for (const auto& [name, json] : olap::testing::demoDocuments())
        repository.write(QStringLiteral("demo"), name, json);
    ScriptedMessageBoxes boxes;

    TQDExportWizard wizard(QString{});
    wizard.Form_Load();
    wizard.show();
    wizard.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(QStringLiteral("demo"));
    wizard.machineNameLostFocus();
    auto* databases = wizard.findChild<QComboBox*>(QStringLiteral("databaseCombo"));
    databases->setCurrentIndex(databases->findText(QStringLiteral("Retail & Trade")));
    wizard.databaseComboChosen();
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            wizard.NextButton_Click();
        QApplication::processEvents();
        ASSERT_EQ(wizard.currentTab(), page);
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
    }
    wizard.put_progres_message(QStringLiteral("Exporting database 'Retail & Trade'"));
    wizard.put_progres_message(QStringLiteral("Done"));
    EXPECT_TRUE(allTextsFit(&wizard));
    wizard.hide();
}

} // namespace
