/*
 * Builds the time-dimension dialog and moves its values between the form and a
 * parammodel::VYXProperties model. Form_Load fills the fields from objVYXProp each time the
 * program shows the dialog. Every close path ends in done, which runs QueryUnload. QueryUnload
 * writes the form over a copy of the model's time settings and checks whether anything changed. If
 * so it asks, or goes straight on after Save, then checks the dates and sends
 * TimeDimensionStatements in one transaction. objVYXProp takes the form's values only after that
 * transaction has committed.
 */
#include "frmTimeDimension.h"

#include "ClosingQuestion.h"
#include "DatePicker.h"
#include "FocusCheck.h"
#include "SysManDialogs.h"
#include "SysManModule.h"
#include "frmPreview.h"

#include "host/BusyCursor.h"
#include "host/Error.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/WindowActivation.h"
#include "parammodel/CompoModule.h"
#include "parammodel/VYXProperties.h"

#include <ado/Connection.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// Ends each INSERT built by globalRow, and separates the save-failure message from the server's
// error description.
const QString crlf = QStringLiteral("\r\n");
const QString dateOrderMessage = QStringLiteral("The End Date must be greater than or equal to the Start Date!");
const QString changedQuestion = QStringLiteral("The settings are changed. Do you want to save the settings?");
const QString saveFailedMessage = QStringLiteral("The time dimension could not be saved.");
// %1 is replaced with the picker's typed text, so the administrator sees exactly what was refused.
const QString notADateMessage =
    QStringLiteral("\"%1\" is not a date. Please type an existing date as YYYYMMDD, for example 20000315.");
// Number of the error raised for a date that the server scripts cannot take.
constexpr std::uint32_t InvalidDateNumber = 13;

// Builds one INSERT for a global row: the cluster is always GENERIC, and the key and value each
// pass through SqlLiteral. For example, globalRow("FIRSTDAYOFWEEK", day) yields the three literals
// in the order Cluster, Property, Value, followed by crlf.
QString globalRow(const QString& key, const QString& value)
{
    using parammodel::CompoModule::SqlLiteral;
    return QStringLiteral("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Value\") VALUES (") +
           SqlLiteral(QStringLiteral("GENERIC")) + QStringLiteral(", ") + SqlLiteral(key) + QStringLiteral(", ") +
           SqlLiteral(value) + QStringLiteral(")") + crlf;
}

// Creates a DatePicker owned by parent and gives it the object name that findChild lookups in
// tests rely on.
DatePicker* datePicker(QWidget* parent, const char* name)
{
    auto* picker = new DatePicker(parent);
    picker->setObjectName(QString::fromLatin1(name));
    return picker;
}

} // namespace

// Keeps only a reference to the connection; every statement of a save runs on it.
frmTimeDimension::frmTimeDimension(ado::Connection& cnBBconn, QWidget* parent)
    : QDialog(parent), cnBBconn(cnBBconn)
{
    setObjectName(QStringLiteral("frmTimeDimension"));
    setWindowTitle(QStringLiteral("Time Dimension"));
    // The fixed-size hint goes with SetFixedSize below: the administrator cannot resize the
    // dialog.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    fraParams = new QGroupBox(QStringLiteral("Time Dimension"), this);
    fraParams->setObjectName(QStringLiteral("fraParams"));
    lblStart = new QLabel(QStringLiteral("Start date (YYYYMMDD)"), fraParams);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    lblEnd = new QLabel(QStringLiteral("End date (YYYYMMDD)"), fraParams);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    lblDay = new QLabel(QStringLiteral("First day of the week"), fraParams);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    txtStart = datePicker(fraParams, "txtStart");
    txtEnd = datePicker(fraParams, "txtEnd");
    cmbDay = new QComboBox(fraParams);
    cmbDay->setObjectName(QStringLiteral("cmbDay"));
    cmbDay->setEditable(false);

    auto* grid = new QGridLayout(fraParams);
    grid->addWidget(lblStart, 0, 0);
    grid->addWidget(txtStart, 0, 1);
    grid->addWidget(lblEnd, 1, 0);
    grid->addWidget(txtEnd, 1, 1);
    grid->addWidget(lblDay, 2, 0);
    grid->addWidget(cmbDay, 2, 1);

    cmdOk = new QPushButton(QStringLiteral("&Save"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdPreview = new QPushButton(QStringLiteral("&Preview..."), this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    // With autoDefault off, none of the three buttons becomes the default when it takes the focus,
    // so Enter in a date field presses none of them.
    for (QPushButton* button : {cmdOk, cmdCancel, cmdPreview})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPreview);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraParams);
    layout->addLayout(buttons);
    // The dialog keeps exactly its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Save does not write anything here: cmdOk_Click sets save_ and closes, and the write happens
    // in QueryUnload through done.
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel is the dialog's cancel button: Esc closes the same way.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdPreview_Click(); }); });
    closingQuestion_ = new ClosingQuestion(this);
    // Loads afresh each time it is shown; restored from the task bar, it keeps what the user changed.
    host::whenShownByProgram(this, [this] { host::guarded([this] { Form_Load(); }); });

    // Each picker gets a FocusCheck that runs CheckTypedDate, plus a handler for notADate. The
    // checks are kept in focusChecks_ so that CheckTypedDates and QueryUnload can cancel pending
    // ones before checking for themselves, and a bad date is reported once rather than twice.
    for (DatePicker* picker : {txtStart, txtEnd}) {
        focusChecks_ << new FocusCheck(picker, [this, picker] { return CheckTypedDate(picker); });
        connect(picker, &DatePicker::notADate, this, [this, picker] { host::guarded([&] { CheckTypedDate(picker); }); });
    }
}

// Creates an empty model when none was set, so the form always has settings to show. save_ is
// reset so a Save left over from an earlier showing cannot skip the close question.
void frmTimeDimension::Form_Load()
{
    if (!objVYXProp)
        objVYXProp = std::make_shared<parammodel::VYXProperties>();
    TimeToForm(*objVYXProp);
    save_ = false;
}

// The combo box is cleared before it is refilled, so repeated loads do not pile up items. When the
// stored first day is not in the list, findText gives -1 and the first item is chosen instead.
void frmTimeDimension::TimeToForm(const parammodel::VYXProperties& properties)
{
    txtStart->setDate(SysMan::TextToDate(properties.TimeDimensionStarts()));
    txtEnd->setDate(SysMan::TextToDate(properties.TimeDimensionEnds()));
    cmbDay->clear();
    cmbDay->addItems(properties.FirstDayOfWeekValues().items());
    const int day = cmbDay->findText(properties.FirstDayOfWeek());
    cmbDay->setCurrentIndex(day >= 0 ? day : 0);
}

// The reverse of TimeToForm. QueryUnload resets TimeChanged before calling this and reads it
// afterwards to learn whether the form differs from the model.
void frmTimeDimension::FormToTime(parammodel::VYXProperties& properties) const
{
    properties.setFirstDayOfWeek(cmbDay->currentText());
    properties.setTimeDimensionStarts(SysMan::DateToText(txtStart->date()));
    properties.setTimeDimensionEnds(SysMan::DateToText(txtEnd->date()));
}

// Returns true when the picker's text names a date; otherwise it shows the typed text in the
// message and returns false.
bool frmTimeDimension::CheckTypedDate(DatePicker* picker)
{
    if (picker->textIsDate())
        return true;
    host::msgBox(notADateMessage.arg(picker->typedText()), host::mb::Exclamation);
    return false;
}

// Pending focus checks are cancelled first, so their messages do not follow this one. The start
// date is checked before the end date, and checking stops at the first bad one, with the focus
// moved there.
bool frmTimeDimension::CheckTypedDates()
{
    FocusCheck::cancelAll(focusChecks_);
    for (DatePicker* picker : {txtStart, txtEnd}) {
        if (!CheckTypedDate(picker)) {
            FocusCheck::moveFocus(picker);
            return false;
        }
    }
    return true;
}

bool frmTimeDimension::CheckDates()
{
    // The dates are compared as DateToText strings. For eight-digit yyyymmdd text, string order is
    // date order: "19991231" < "20000101". Equal dates pass.
    if (SysMan::DateToText(txtStart->date()) > SysMan::DateToText(txtEnd->date())) {
        host::msgBox(dateOrderMessage, host::mb::OkOnly);
        return false;
    }
    return true;
}

// Both dates are validated before any statement is built, so a bad date raises host::Error before
// SaveTimeDimension opens a transaction.
QStringList frmTimeDimension::TimeDimensionStatements(const parammodel::VYXProperties& properties)
{
    // The dates stand unquoted in the time script: only eight digits may go there.
    for (const QString& date : {properties.TimeDimensionStarts(), properties.TimeDimensionEnds()}) {
        if (!SysMan::IsEightDigitDate(date))
            throw host::Error(InvalidDateNumber,
                              QStringLiteral("The date \"%1\" is not a date of eight digits (yyyymmdd).").arg(date),
                              QStringLiteral("frmTimeDimension"));
    }
    // The DELETE removes every row of cluster GENERIC, not only the three that follow. The inserts
    // must come after it, and the time script comes last.
    return {
        QStringLiteral("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'GENERIC'"),
        globalRow(QStringLiteral("FIRSTDAYOFWEEK"), properties.FirstDayOfWeek()),
        globalRow(QStringLiteral("TIMEDIMENSIONSTARTS"), properties.TimeDimensionStarts()),
        globalRow(QStringLiteral("TIMEDIMENSIONENDS"), properties.TimeDimensionEnds()),
        properties.TimeScript(),
    };
}

void frmTimeDimension::SaveTimeDimension(const parammodel::VYXProperties& properties)
{
    // Statements are built outside the try block: an invalid date throws here, before beginTrans,
    // so there is nothing to roll back.
    const QStringList statements = TimeDimensionStatements(properties);
    host::BusyCursor busy;
    cnBBconn.beginTrans();
    try {
        // Statements run in list order. The first one that throws skips the rest and the commit.
        for (const QString& statement : statements)
            cnBBconn.execute(statement);
        cnBBconn.commitTrans();
    } catch (...) {
        // The rollback runs only while a transaction is still open. Any std::exception it raises
        // is swallowed, so the error that ended the save is the one that propagates.
        try {
            if (cnBBconn.inTransaction())
                cnBBconn.rollbackTrans();
        } catch (const std::exception&) {
            // The connection drops an unfinished transaction anyway.
        }
        // Rethrows the original exception unchanged; QueryUnload reports a host::Error and keeps
        // the dialog open.
        throw;
    }
}

// Both checks run before closing, so QueryUnload can take save_ as an answer of Yes without
// checking again.
void frmTimeDimension::cmdOk_Click()
{
    if (!CheckTypedDates() || !CheckDates())
        return;
    save_ = true;
    close();
}

void frmTimeDimension::cmdCancel_Click()
{
    close();
}

// The preview fills a fresh model from the form, so objVYXProp is left untouched. It shows the
// script that would be saved, after the same date checks that Save runs.
void frmTimeDimension::cmdPreview_Click()
{
    if (!CheckTypedDates() || !CheckDates())
        return;
    const auto properties = std::make_shared<parammodel::VYXProperties>();
    FormToTime(*properties);
    frmPreview preview(this);
    preview.setText(properties->TimeScript());
    preview.exec();
}

// Returns true to let the dialog close, or false to keep it open with the administrator's values.
bool frmTimeDimension::QueryUnload()
{
    // save_ is read and cleared first, so a cancelled or failed close does not leave it set for a
    // later close.
    const bool saving = save_;
    save_ = false;
    FocusCheck::cancelAll(focusChecks_);
    // Without a model there is nothing to compare or save, so the dialog may close.
    if (!objVYXProp)
        return true;

    // The copy carries the model's time settings with TimeChanged cleared. Writing the form over
    // it then sets TimeChanged only when a value actually differs.
    const auto edited = std::make_shared<parammodel::VYXProperties>();
    objVYXProp->CopyTimeProp(edited);
    edited->setTimeChanged(false);
    FormToTime(*edited);
    // A typed text that names no date is a change too: it is not dropped without asking.
    if (!edited->TimeChanged() && txtStart->textIsDate() && txtEnd->textIsDate())
        return true;

    // After Save the answer is Yes without asking; otherwise the administrator chooses Yes, No or
    // Cancel.
    const int answer =
        saving ? host::mb::Yes : closingQuestion_->ask(changedQuestion, host::mb::YesNoCancel | host::mb::Exclamation);
    if (answer == host::mb::Cancel)
        return false;
    if (answer == host::mb::No)
        return true;
    // After Save these checks already ran in cmdOk_Click. After a Yes answer they run now and can
    // still keep the dialog open.
    if (!saving && (!CheckTypedDates() || !CheckDates()))
        return false;
    try {
        SaveTimeDimension(*edited);
    } catch (const host::Error& error) {
        // Only host::Error is reported here; any other exception reaches host::guarded in done,
        // and the dialog stays open.
        host::msgBox(saveFailedMessage + crlf + error.description(), host::mb::Exclamation);
        return false;
    }
    // The model follows the server only once the server has the new settings.
    FormToTime(*objVYXProp);
    return true;
}

// Save and Cancel call close(), and QDialog turns a close and Esc into reject. All of them arrive
// here, so QueryUnload decides every close.
void frmTimeDimension::done(int result)
{
    // A failure while closing keeps the dialog, and with it the administrator's values.
    bool mayClose = false;
    // mayClose stays false when QueryUnload throws, so QDialog::done is not called.
    host::guarded([&] { mayClose = QueryUnload(); });
    if (mayClose)
        QDialog::done(result);
}
