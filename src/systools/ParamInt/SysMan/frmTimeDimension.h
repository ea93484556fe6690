#pragma once

#include "parammodel/Types.h"

#include <QDialog>
#include <QStringList>

class ClosingQuestion;
class DatePicker;
class FocusCheck;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ado {
class Connection;
}

// Edits the warehouse's time dimension: its first and last day and the first day of the week.
// Saving rewrites the three global rows of the parameter table and re-creates the server script
// that generates the time table, in one transaction; the model takes the new values only once the
// server has accepted them.
class frmTimeDimension : public QDialog {
    Q_OBJECT
public:
    // cnBBconn is the parameter window's connection; it must outlive the dialog.
    explicit frmTimeDimension(ado::Connection& cnBBconn, QWidget* parent = nullptr);

    // The parameter window's model; set before each showing.
    parammodel::VYXPropertiesPtr objVYXProp;

    // Runs each time the dialog is shown: fills the fields from objVYXProp.
    void Form_Load();

    void TimeToForm(const parammodel::VYXProperties& properties);
    void FormToTime(parammodel::VYXProperties& properties) const;
    // False, after telling the administrator, when the start date lies after the end date.
    bool CheckDates();
    // False, after telling the administrator and putting the focus there, when a picker's text
    // names no date.
    bool CheckTypedDates();
    // Sends the statements of TimeDimensionStatements in one transaction; raises host::Error (the
    // server's error) when one fails, and the server then keeps what it had.
    void SaveTimeDimension(const parammodel::VYXProperties& properties);

    // The statements that save the time settings: the global rows deleted, the three inserted, and
    // the time script created or replaced. Raises host::Error when a date is not eight digits.
    static QStringList TimeDimensionStatements(const parammodel::VYXProperties& properties);

    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdPreview_Click();

    // The close flow: true when the dialog may close (nothing changed, No, or a successful save).
    bool QueryUnload();
    void done(int result) override;

private:
    ado::Connection& cnBBconn;
    QGroupBox* fraParams;
    QLabel* lblStart;
    QLabel* lblEnd;
    QLabel* lblDay;
    // The check of a typed date; false, after telling the administrator, for a text that names none.
    bool CheckTypedDate(DatePicker* picker);

    DatePicker* txtStart;
    DatePicker* txtEnd;
    QComboBox* cmbDay;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdPreview;
    ClosingQuestion* closingQuestion_;
    QList<FocusCheck*> focusChecks_;
    bool save_ = false;
};
