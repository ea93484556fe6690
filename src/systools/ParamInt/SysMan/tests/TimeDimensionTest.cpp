/*
 * Tests the time dimension dialog against a connection that is never opened, so every save fails.
 * The fixture gives the dialog a fresh VYXProperties model, shows it, and caches the two date
 * pickers and the day combo. The tests cover captions and defaults, and dates typed whole or in
 * part. They also check that a date that does not exist, or a start date after the end date, is
 * refused everywhere, and how closing asks about changes. They check the statements that
 * TimeDimensionStatements builds from a model, and that the preview shows the script of the fields
 * without touching the model.
 */
#include "DialogsTestSupport.h"
#include "frmPreview.h"
#include "frmTimeDimension.h"

#include "ScriptedMessageBoxes.h"
#include "WindowEvents.h"
#include "parammodel/VYXProperties.h"

#include <ado/Connection.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using host::testsupport::ScriptedMessageBoxes;
using namespace parammodel;
namespace mb = host::mb;

namespace {

// Shown when the start date is after the end date, on Save, on Preview and on a Yes to the close
// question.
const QString orderMessage = "The End Date must be greater than or equal to the Start Date!";
// Asked when the dialog is closed with any changed field.
const QString changedQuestion = "The settings are changed. Do you want to save the settings?";

// The message names the typed text in double quotes.
QString notADate(const QString& text)
{
    return "\"" + text + "\" is not a date. Please type an existing date as YYYYMMDD, for example 20000315.";
}

class TimeDimensionTest : public ::testing::Test {
protected:
    void SetUp() override { model = std::make_shared<VYXProperties>(); }

    // The model is set before show(), because the fields are loaded when the dialog is shown. The
    // cached pointers are only valid while the returned dialog lives.
    std::unique_ptr<frmTimeDimension> open()
    {
        auto dialog = std::make_unique<frmTimeDimension>(conn);
        dialog->objVYXProp = model;
        dialog->show();
        start = dialog->findChild<QDateEdit*>("txtStart");
        end = dialog->findChild<QDateEdit*>("txtEnd");
        day = dialog->findChild<QComboBox*>("cmbDay");
        return dialog;
    }

    static void click(QWidget& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }

    // Shows the dialog as the active window, so that the focus and typing work as for a user.
    std::unique_ptr<frmTimeDimension> openActive()
    {
        auto dialog = open();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Puts the focus into a picker as a click does, and answers its text box.
    static QLineEdit* clickInto(QDateEdit* picker)
    {
        // Gives focus with the reason a mouse click has and returns the picker's inner line edit,
        // where a test sets the cursor or selection.
        picker->setFocus(Qt::MouseFocusReason);
        return picker->findChild<QLineEdit*>();
    }

    ado::Connection conn;  // closed: every attempt to save fails
    VYXPropertiesPtr model;
    QDateEdit* start = nullptr;
    QDateEdit* end = nullptr;
    QComboBox* day = nullptr;
};

TEST_F(TimeDimensionTest, ControlsCarryTheirCaptions)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "Time Dimension");
    EXPECT_EQ(d->findChild<QGroupBox*>("fraParams")->title(), "Time Dimension");
    EXPECT_EQ(d->findChild<QLabel*>("lblStart")->text(), "Start date (YYYYMMDD)");
    EXPECT_EQ(d->findChild<QLabel*>("lblEnd")->text(), "End date (YYYYMMDD)");
    EXPECT_EQ(d->findChild<QLabel*>("lblDay")->text(), "First day of the week");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdOk")->text(), "&Save");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdCancel")->text(), "&Cancel");
    EXPECT_EQ(d->findChild<QPushButton*>("cmdPreview")->text(), "&Preview...");
    // The pickers show and take dates as yyyyMMdd.
    EXPECT_EQ(start->displayFormat(), "yyyyMMdd");
    // The day can only be chosen from the list, not typed.
    EXPECT_FALSE(day->isEditable());
}

TEST_F(TimeDimensionTest, ModelDefaultsShowWithMondaySelected)
{
    auto d = open();
    // With nothing stored, the model's defaults are 19950101 to 20051231.
    EXPECT_EQ(start->text(), "19950101");
    EXPECT_EQ(end->text(), "20051231");
    // Seven days, Monday first and Sunday last.
    ASSERT_EQ(day->count(), 7);
    EXPECT_EQ(day->itemText(0), "Monday");
    EXPECT_EQ(day->itemText(6), "Sunday");
    EXPECT_EQ(day->currentText(), "Monday");
}

TEST_F(TimeDimensionTest, StoredValuesShowAsStored)
{
    model->setTimeDimensionStarts("18000101");  // far back: the pickers reach it
    model->setTimeDimensionEnds("20991231");
    model->setFirstDayOfWeek("Sunday");
    auto d = open();
    EXPECT_EQ(start->text(), "18000101");
    EXPECT_EQ(end->text(), "20991231");
    EXPECT_EQ(day->currentText(), "Sunday");
    // Nothing changed: closing asks nothing.
    ScriptedMessageBoxes boxes;
    click(*d, "cmdCancel");
    EXPECT_FALSE(d->isVisible());
}

// Restored from the task bar, the dialog keeps what the user changed: it loads when it is shown.
TEST_F(TimeDimensionTest, RestoringTheMinimisedDialogKeepsTheChanges)
{
    auto d = open();
    start->setDate(QDate(2001, 2, 3));
    day->setCurrentText("Friday");
    // Minimising and restoring must not reload the fields from the model.
    host::testsupport::minimiseAndRestore(*d);
    EXPECT_EQ(start->text(), "20010203");
    EXPECT_EQ(day->currentText(), "Friday");
}

// A date is typed as its eight digits: whole, over a selection, or in part over the digits at the
// cursor; typed at the end of a whole date, it begins a new one.
TEST_F(TimeDimensionTest, DatesCanBeTypedWholeOrInPart)
{
    model->setFirstDayOfWeek("Monday");
    // Each case names the placement, says whether the end picker is used, and places the cursor.
    // It also gives the keys typed and the text expected. In "the month typed over", the cursor at
    // 4 in 19950101 plus "07" gives 19950701. In "the day selected", the selected "31" of 20051231
    // replaced by "15" gives 20051215. In the last case only the digits of "2000-0a3/15" count.
    const struct {
        const char* how;
        bool endPicker;
        std::function<void(QDateEdit*)> place;
        QString typed;
        QString shown;
    } cases[] = {
        {"everything selected", false, [](QDateEdit* p) { clickInto(p)->selectAll(); }, "20000315", "20000315"},
        {"entered by Tab", false, [](QDateEdit* p) { p->setFocus(Qt::TabFocusReason); }, "20000315", "20000315"},
        {"entered by Shift+Tab", true, [](QDateEdit* p) { p->setFocus(Qt::BacktabFocusReason); }, "20000315",
         "20000315"},
        {"cursor after the date", false, [](QDateEdit* p) { clickInto(p)->setCursorPosition(8); }, "20000315",
         "20000315"},
        {"cursor at the start", true, [](QDateEdit* p) { clickInto(p)->setCursorPosition(0); }, "20101130",
         "20101130"},
        {"the month typed over", false, [](QDateEdit* p) { clickInto(p)->setCursorPosition(4); }, "07", "19950701"},
        {"the day selected", true, [](QDateEdit* p) { clickInto(p)->setSelection(6, 2); }, "15", "20051215"},
        {"letters and signs are no part of a date", false, [](QDateEdit* p) { clickInto(p)->selectAll(); },
         "2000-0a3/15", "20000315"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto d = openActive();
        QDateEdit* picker = c.endPicker ? end : start;
        // The focus starts on the day combo, so each placement moves into the picker anew.
        day->setFocus(Qt::TabFocusReason);
        c.place(picker);
        QTest::keyClicks(picker, c.typed);
        EXPECT_EQ(picker->text(), c.shown);
        // The picker's date follows the typed text, not only what it shows.
        EXPECT_EQ(picker->date(), QDate::fromString(c.shown, "yyyyMMdd"));
        // Leaving the picker keeps the date typed.
        day->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(picker->text(), c.shown);

        // The date changed, so closing asks; No drops the change.
        ScriptedMessageBoxes boxes;
        boxes.expect(changedQuestion, mb::No);
        d->close();
    }
}

// A text that names no date is told when the picker is left (the focus comes back), on Enter and on
// Save; it stays as typed, so that it can be mended, and nothing is saved meanwhile.
TEST_F(TimeDimensionTest, ATypedDateThatDoesNotExistIsToldAndKept)
{
    model->setFirstDayOfWeek("Monday");
    // A day that does not exist in February, and a date typed only in part.
    for (const QString& typed : {QString("20000230"), QString("2000")}) {
        SCOPED_TRACE(typed.toStdString());
        auto d = openActive();
        start->setFocus(Qt::TabFocusReason);
        start->selectAll();
        QTest::keyClicks(start, typed);
        EXPECT_EQ(start->text(), typed);
        // The picker's date stays 19950101 until the text names an existing date.
        EXPECT_EQ(start->date(), QDate(1995, 1, 1)) << "the last date stays until the text names one";
        {
            ScriptedMessageBoxes boxes;
            boxes.expect(notADate(typed));
            QTest::keyClick(start, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(boxes.shown().value(0).style, mb::Exclamation);
        }
        // The warning hands the focus back to the picker so the text can be mended.
        EXPECT_EQ(QApplication::focusWidget(), start);
        EXPECT_EQ(start->text(), typed);
        {
            ScriptedMessageBoxes boxes;
            boxes.expect(notADate(typed));
            QTest::keyClick(start, Qt::Key_Return);
        }
        {
            ScriptedMessageBoxes boxes;
            boxes.expect(notADate(typed));
            // Save is refused, and the dialog stays open.
            click(*d, "cmdOk");
            EXPECT_TRUE(d->isVisible());
        }
        {
            // Closing otherwise asks, as for any change; Yes tells about the date and keeps the dialog.
            ScriptedMessageBoxes boxes;
            // The answers are matched in order: first the close question, then the date warning
            // that follows Yes.
            boxes.expect(changedQuestion, mb::Yes).expect(notADate(typed));
            click(*d, "cmdCancel");
            EXPECT_TRUE(d->isVisible());
        }
        EXPECT_EQ(start->text(), typed);
        // Nothing reached the model during any of these attempts.
        EXPECT_EQ(model->TimeDimensionStarts(), "19950101");

        ScriptedMessageBoxes boxes;
        boxes.expect(changedQuestion, mb::No);
        d->close();
        EXPECT_FALSE(d->isVisible());
    }
}

// F4 and Alt+Down open the calendar, as they open any drop-down, and leave the text and the date as
// typed: a whole date, and one still being typed.
TEST_F(TimeDimensionTest, F4AndAltDownOpenTheCalendarAndKeepTheDate)
{
    model->setFirstDayOfWeek("Monday");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"F4", Qt::Key_F4, Qt::NoModifier}, {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};
    for (const auto& key : keys) {
        // A whole date and a part-typed one; the calendar must change neither.
        for (const QString& typed : {QString("20301231"), QString("203012")}) {
            SCOPED_TRACE(key.name + (" after " + typed.toStdString()));
            auto d = openActive();
            end->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(end, typed);
            const QDate date = end->date();
            // The calendar's window is the popup whose visibility is checked.
            QWidget* calendar = end->calendarWidget()->window();
            ASSERT_FALSE(calendar->isVisible());

            QTest::keyClick(end, key.key, key.modifiers);
            EXPECT_TRUE(calendar->isVisible());
            EXPECT_EQ(end->text(), typed);
            EXPECT_EQ(end->date(), date);

            // Esc closes the calendar and leaves the date alone.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(calendar->isVisible());
            EXPECT_EQ(end->text(), typed);
            EXPECT_EQ(end->date(), date);

            ScriptedMessageBoxes boxes;
            boxes.expect(changedQuestion, mb::No);
            d->close();
        }
    }
}

TEST_F(TimeDimensionTest, StartAfterEndIsRefusedEverywhere)
{
    model->setFirstDayOfWeek("Monday");
    auto d = open();
    // 20060101 is after the default end date, 20051231.
    start->setDate(QDate(2006, 1, 1));
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(orderMessage);
        click(*d, "cmdOk");
        // An OK-only box, and the dialog stays open.
        EXPECT_EQ(boxes.shown().value(0).style, mb::OkOnly);
        EXPECT_TRUE(d->isVisible());
    }
    {
        ScriptedMessageBoxes boxes;
        boxes.expect(orderMessage);
        click(*d, "cmdPreview");  // no preview follows: it would wait here
    }
    {
        ScriptedMessageBoxes boxes;
        // Yes tries to save, meets the order check and keeps the dialog.
        boxes.expect(changedQuestion, mb::Yes).expect(orderMessage);
        click(*d, "cmdCancel");
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(model->TimeDimensionStarts(), "19950101");
    // CheckDates accepts a start equal to the end.
    start->setDate(end->date());  // equal dates are fine
    EXPECT_TRUE(d->CheckDates());
}

TEST_F(TimeDimensionTest, CancelWithAChangedDateAsks)
{
    model->setFirstDayOfWeek("Monday");
    auto d = open();
    end->setDate(QDate(2010, 12, 31));
    {
        ScriptedMessageBoxes boxes;
        // Cancel on the question keeps the dialog; a second close answered No closes it and drops
        // the change.
        boxes.expect(changedQuestion, mb::Cancel);
        click(*d, "cmdCancel");
        // The question offers Yes, No and Cancel, with an exclamation icon.
        EXPECT_EQ(boxes.shown().value(0).style, mb::YesNoCancel | mb::Exclamation);
        EXPECT_TRUE(d->isVisible());
    }
    ScriptedMessageBoxes boxes;
    boxes.expect(changedQuestion, mb::No);
    click(*d, "cmdCancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(model->TimeDimensionEnds(), "20051231");
}

TEST_F(TimeDimensionTest, AFailedSaveIsShownAndKeepsTheDialogAndTheModel)
{
    model->setFirstDayOfWeek("Monday");
    auto d = open();
    day->setCurrentText("Friday");
    ScriptedMessageBoxes boxes;
    // The save fails on the closed connection; only the start of the message is fixed.
    boxes.expectContaining("The time dimension could not be saved.\r\n");
    click(*d, "cmdOk");
    EXPECT_TRUE(d->isVisible());
    // The model keeps Monday, while the combo keeps Friday.
    EXPECT_EQ(model->FirstDayOfWeek(), "Monday");
    EXPECT_EQ(day->currentText(), "Friday");
}

TEST_F(TimeDimensionTest, StatementsRewriteTheGlobalRowsAndTheScript)
{
    auto properties = std::make_shared<VYXProperties>();
    properties->setFirstDayOfWeek("Monday");
    properties->setTimeDimensionStarts("19950101");
    properties->setTimeDimensionEnds("20051231");
    const QStringList statements = frmTimeDimension::TimeDimensionStatements(*properties);
    // Five statements: one delete of every GENERIC row, three inserts each ending in CRLF, and the
    // model's time script last.
    ASSERT_EQ(statements.size(), 5);
    EXPECT_EQ(statements[0], "DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'GENERIC'");
    EXPECT_EQ(statements[1], "INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES "
                             "('GENERIC', 'FIRSTDAYOFWEEK', 'Monday')\r\n");
    EXPECT_EQ(statements[2], "INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES "
                             "('GENERIC', 'TIMEDIMENSIONSTARTS', '19950101')\r\n");
    EXPECT_EQ(statements[3], "INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES "
                             "('GENERIC', 'TIMEDIMENSIONENDS', '20051231')\r\n");
    EXPECT_EQ(statements[4], properties->TimeScript());

    properties->setFirstDayOfWeek("Mon'day");  // never a real day name, but quoted all the same
    // A single quote in a value is doubled inside the SQL literal.
    EXPECT_TRUE(frmTimeDimension::TimeDimensionStatements(*properties)[1].contains("'Mon''day'"));
}

TEST_F(TimeDimensionTest, DatesThatAreNotEightDigitsNeverReachTheScript)
{
    for (const char* bad : {"1995011", "", "1995-1-1"}) {
        SCOPED_TRACE(bad);
        auto properties = std::make_shared<VYXProperties>();
        properties->setTimeDimensionStarts(bad);
        // A start date that is not eight digits makes TimeDimensionStatements throw host::Error
        // before any statement is built.
        EXPECT_THROW(frmTimeDimension::TimeDimensionStatements(*properties), host::Error);
    }
}

TEST_F(TimeDimensionTest, PreviewShowsTheTimeScriptOfTheFields)
{
    auto d = open();
    start->setDate(QDate(2000, 1, 1));
    day->setCurrentText("Sunday");
    // Only the fields changed in the dialog are set here; the end date stays at its default,
    // 20051231, which is also what the end picker shows.
    auto expected = std::make_shared<VYXProperties>();
    expected->setTimeDimensionStarts("20000101");
    expected->setFirstDayOfWeek("Sunday");
    QString shown;
    // Reads the preview's text and closes it, so the click below returns.
    dialogs_test::whenModal<frmPreview>([&](frmPreview& preview) {
        shown = preview.text();
        preview.accept();
    });
    click(*d, "cmdPreview");
    // The preview shows the script with LF line ends where the script itself has CRLF.
    EXPECT_EQ(shown.toStdString(), expected->TimeScript().replace("\r\n", "\n").toStdString());
    // Preview reads the fields and leaves the model alone.
    EXPECT_EQ(model->TimeDimensionStarts(), "19950101");
}

} // namespace
