// The export wizard's window over the demo OLAP server: no text is cut on any of its pages, at its
// start size and at its minimum size, and each page left alone does no work.
#include "TestSupport.h"

#include "cubedefwriter/TQDExportWizard.h"

#include "DemoDocuments.h"
#include "QuietWindow.h"
#include "ScriptedMessageBoxes.h"
#include "TextFit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::goesQuiet;
using host::testsupport::ScriptedMessageBoxes;
using namespace tqdtest;

namespace {

// Names of OLAP databases, cubes and dimensions as long as the warehouse's own names run.
constexpr int olapNameLength = 50;

// The wizard over a server with the given databases, opened on the one named: every page, and the
// progress of an export.
void checkEveryPage(const QList<std::pair<QString, QByteArray>>& documents, const QString& database)
{
    OlapRepository repository;
    for (const auto& [name, json] : documents)
        repository.write(QStringLiteral("demo"), name, json);
    ScriptedMessageBoxes boxes;

    TQDExportWizard wizard(QString{});
    wizard.Form_Load();
    wizard.show();
    wizard.findChild<QLineEdit*>(QStringLiteral("field_machine_name"))->setText(QStringLiteral("demo"));
    wizard.machineNameLostFocus();
    auto* databases = wizard.findChild<QComboBox*>(QStringLiteral("databaseCombo"));
    ASSERT_GE(databases->findText(database), 0);
    databases->setCurrentIndex(databases->findText(database));
    wizard.databaseComboChosen();
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        if (page > 0)
            wizard.NextButton_Click();
        QApplication::processEvents();
        ASSERT_EQ(wizard.currentTab(), page);
        EXPECT_TRUE(goesQuiet(&wizard));
        EXPECT_TRUE(allTextsFit(&wizard));
        EXPECT_TRUE(allTextsFitAtMinimumSize(&wizard));
    }
    wizard.put_progres_message(QStringLiteral("Exporting database '") + database + u'\'');
    wizard.put_progres_message(QStringLiteral("Done"));
    EXPECT_TRUE(goesQuiet(&wizard));
    EXPECT_TRUE(allTextsFit(&wizard));
    wizard.hide();
}

TEST(WindowTextFitTest, EveryPageOfTheWizardShowsItsTextsWhole)
{
    checkEveryPage(olap::testing::demoDocuments(), QStringLiteral("Retail & Trade"));
}

// Database, cube and dimension names as long as users' own.
TEST(WindowTextFitTest, EveryPageOfTheWizardShowsUsersLongNamesWhole)
{
    checkEveryPage(olap::testing::demoDocumentsWithNamesOfLength(olapNameLength),
                   olap::testing::nameMadeLong(QStringLiteral("Retail & Trade"), olapNameLength));
}

} // namespace
