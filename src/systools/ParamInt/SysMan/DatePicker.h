#pragma once

#include <QDateEdit>

// A date picker that shows its date as eight digits (yyyyMMdd) and lets the administrator type one.
// The arrows and the calendar work as in any date picker; F4 and Alt+Down open the calendar, as they
// open any drop-down, and leave the date as it is. Tab and Shift+Tab enter and leave it as a
// text box, selecting its whole text. A digit typed replaces the selection, goes
// in at the cursor while the text is short, and overwrites the digit at the cursor once it has all
// eight, so that a part of a date can be typed over; typed at the end of a whole date, it begins a
// new one. A text that names no date (too short, or a day that does not exist) stays as typed, also
// when the focus leaves, while date() keeps the last date the text named: the form decides what to
// tell the administrator.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // Whether the text shown names a date.
    bool textIsDate() const;
    // The text shown, as typed.
    QString typedText() const;

    // The date that an eight-digit text names; an invalid date for any other text.
    static QDate dateOfText(const QString& text);

signals:
    // Enter was pressed while the text names no date.
    void notADate();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typeDigit(QChar digit);
    // Opens the calendar below the picker, as a click on its arrow does.
    void openCalendar();
    // Puts back a text typed before the date picker's own handling, when it names no date.
    void keepTypedText(const QString& typed);

    // The text and the date when the calendar was opened from the keyboard: a calendar closed
    // without a day chosen puts them back.
    QString typedAtOpen_;
    QDate dateAtOpen_;
};
