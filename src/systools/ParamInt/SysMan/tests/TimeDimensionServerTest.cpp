/*
 * Tests saving the time dimension through a real connection supplied by DialogsServerTest. The
 * fixture seeds the three GENERIC parameter rows and one row of cluster A, gives the dialog a
 * model whose first day of the week is Monday, and opens the dialog on the fixture's connection. A
 * save deletes and rewrites the GENERIC rows and stores the WHSCOM12.GENERATE_TIME script. The
 * model is updated only after the save succeeds. A failed save must undo its earlier statements
 * and end the transaction.
 */
#include "DialogsServerSupport.h"
#include "frmTimeDimension.h"

#include "ScriptedMessageBoxes.h"
#include "parammodel/VYXProperties.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// The time dimension dialog against a stand-in server: the global rows and the time script.
class TimeDimensionServerTest : public dialogs_test::DialogsServerTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, since it provides the connection and the parameter table the
        // rows go into.
        DialogsServerTest::SetUp();
        model = std::make_shared<VYXProperties>();
        model->setFirstDayOfWeek("Monday");
        seedGlobalRows();
        // A row of another cluster, which a save must leave alone because the delete only touches
        // GENERIC rows.
        insertRow("A", "INTERVAL", QString(""), "5");
    }

    // Kept separate so it can be run again after the test connects to another server.
    void seedGlobalRows()
    {
        insertRow("GENERIC", "FIRSTDAYOFWEEK", QVariant(), "Monday");
        insertRow("GENERIC", "TIMEDIMENSIONSTARTS", QVariant(), "19950101");
        insertRow("GENERIC", "TIMEDIMENSIONENDS", QVariant(), "20051231");
    }

    std::unique_ptr<frmTimeDimension> open()
    {
        // The dialog runs its statements on the fixture's connection.
        auto dialog = std::make_unique<frmTimeDimension>(conn);
        dialog->objVYXProp = model;
        dialog->show();
        return dialog;
    }

    VYXPropertiesPtr model;
};

TEST_F(TimeDimensionServerTest, SaveRewritesTheGlobalRowsAndTheTimeScriptWithoutAsking)
{
    auto d = open();
    d->findChild<QComboBox*>("cmbDay")->setCurrentText("Sunday");
    d->findChild<QDateEdit*>("txtEnd")->setDate(QDate(2030, 12, 31));
    ScriptedMessageBoxes boxes;
    d->findChild<QPushButton*>("cmdOk")->click();
    EXPECT_FALSE(d->isVisible());
    // Cluster A's row comes first and is unchanged. The GENERIC rows follow in the order they were
    // inserted, with the day stored as chosen, "Sunday".
    EXPECT_EQ(rows(), QStringList({"A|INTERVAL||5", "GENERIC|FIRSTDAYOFWEEK||Sunday",
                                   "GENERIC|TIMEDIMENSIONSTARTS||19950101", "GENERIC|TIMEDIMENSIONENDS||20301231"}));
    const QString script = scriptText("WHSCOM12", "GENERATE_TIME");
    // The script starts with three comment lines ended by CRLF, with the day in capitals.
    EXPECT_TRUE(script.startsWith("// TIMESTART: 19950101\r\n// TIMEENDS: 20301231\r\n// FDW: SUNDAY\r\n"))
        << script.left(80).toStdString();
    // The call receives year, month and day of both dates and the capitalised day inside doubled
    // single quotes.
    EXPECT_TRUE(script.contains("GENERIC.TIMEEXTENDED2(1995,01,01,2030,12,31,''SUNDAY'')"));
    // The model takes the new values only after the save has succeeded.
    EXPECT_EQ(model->FirstDayOfWeek(), "Sunday");
    EXPECT_EQ(model->TimeDimensionEnds(), "20301231");
}

TEST_F(TimeDimensionServerTest, ClosingUnchangedWritesNothing)
{
    insertRow("GENERIC", "LEFT_ALONE", QVariant(), "x");  // a save would delete it with the global rows
    auto d = open();
    ScriptedMessageBoxes boxes;
    d->close();
    EXPECT_FALSE(d->isVisible());
    // LEFT_ALONE still being there shows that no save ran.
    EXPECT_TRUE(rows("GENERIC").contains("GENERIC|LEFT_ALONE||x"));
    EXPECT_FALSE(scripts().contains("WHSCOM12.GENERATE_TIME"));
}

TEST_F(TimeDimensionServerTest, YesToTheCloseQuestionSaves)
{
    auto d = open();
    d->findChild<QDateEdit*>("txtStart")->setDate(QDate(2000, 1, 1));
    ScriptedMessageBoxes boxes;
    // Yes saves and then closes.
    boxes.expect("The settings are changed. Do you want to save the settings?", mb::Yes);
    d->findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_FALSE(d->isVisible());
    // The changed start date reached the server.
    EXPECT_TRUE(rows("GENERIC").contains("GENERIC|TIMEDIMENSIONSTARTS||20000101"));
    EXPECT_TRUE(scripts().contains("WHSCOM12.GENERATE_TIME"));
}

TEST_F(TimeDimensionServerTest, AFailedSaveLeavesServerAndModelAndKeepsTheDialog)
{
    dialogs_test::ServerWithoutCommonSchema other;
    // The other server lacks the common schema, so the script statement at the end of a save
    // fails.
    connectTo(other.dataSource());
    createTable();
    seedGlobalRows();
    // A snapshot of the table before the failed save, to compare with afterwards.
    const QStringList before = rows();

    auto d = open();
    d->findChild<QComboBox*>("cmbDay")->setCurrentText("Friday");
    {
        ScriptedMessageBoxes boxes;
        // The message starts with this text and CRLF and is matched by its start only.
        boxes.expectContaining("The time dimension could not be saved.\r\n");
        d->findChild<QPushButton*>("cmdOk")->click();
        EXPECT_EQ(boxes.shown().value(0).style, mb::Exclamation);
    }
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(rows(), before);  // the deletes and inserts before the failing script went back
    EXPECT_TRUE(scripts().isEmpty());
    // The failed save must not leave a transaction open.
    EXPECT_FALSE(conn.inTransaction());
    // The model keeps Monday, while the combo keeps the user's Friday so it can be saved again.
    EXPECT_EQ(model->FirstDayOfWeek(), "Monday");
    EXPECT_EQ(d->findChild<QComboBox*>("cmbDay")->currentText(), "Friday");

    ScriptedMessageBoxes boxes;
    // The unsaved change still makes closing ask; No closes without saving.
    boxes.expect("The settings are changed. Do you want to save the settings?", mb::No);
    d->close();
    EXPECT_FALSE(d->isVisible());
}

} // namespace
