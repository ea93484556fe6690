#include "DatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>

namespace {

const QString textFormat = QStringLiteral("yyyyMMdd");
constexpr qsizetype digits = 8;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(textFormat);
    // Any date an eight-digit text can name.
    setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    setCalendarPopup(true);

    // As the cursor moves, the date picker reads its text again and, for a text that names no
    // date, puts its last date back: a click into a half-typed date would throw it away. That
    // handling is kept for texts that name a date (it follows the cursor from section to section).
    QLineEdit* edit = lineEdit();
    if (disconnect(edit, SIGNAL(cursorPositionChanged(int, int)), this,
                   SLOT(_q_editorCursorPositionChanged(int, int)))) {
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int oldPosition, int newPosition) {
            if (textIsDate())
                QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection,
                                          Q_ARG(int, oldPosition), Q_ARG(int, newPosition));
        });
    }
}

QDate DatePicker::dateOfText(const QString& text)
{
    if (text.size() != digits || !std::all_of(text.begin(), text.end(), isDigit))
        return {};
    return QDate::fromString(text, textFormat);
}

bool DatePicker::textIsDate() const
{
    return dateOfText(typedText()).isValid();
}

QString DatePicker::typedText() const
{
    return lineEdit()->text();
}

QValidator::State DatePicker::validate(QString& input, int&) const
{
    if (input.size() > digits || !std::all_of(input.begin(), input.end(), isDigit))
        return QValidator::Invalid;
    return dateOfText(input).isValid() ? QValidator::Acceptable : QValidator::Intermediate;
}

void DatePicker::fixup(QString&) const
{
    // A text that names no date is left as typed; the form tells the administrator.
}

QDateTime DatePicker::dateTimeFromText(const QString& text) const
{
    return QDateTime(dateOfText(text), QTime(0, 0));
}

void DatePicker::typeDigit(QChar digit)
{
    QLineEdit* edit = lineEdit();
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    } else if (text.size() >= digits && at >= text.size()) {
        text.clear();
        at = 0;
    }
    if (text.size() >= digits)
        text[at] = digit;
    else
        text.insert(at, digit);
    edit->setText(text);
    edit->setCursorPosition(at + 1);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString typed = event->text();
    if (plain && typed.size() == 1 && typed.at(0).isPrint()) {
        // Digits are typed in; no other character belongs in the text.
        if (isDigit(typed.at(0)))
            typeDigit(typed.at(0));
        event->accept();
        return;
    }
    // The keys that open a drop-down; the date picker would step the date down on Alt+Down.
    const bool onlyAlt = (event->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    if ((event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_Down && onlyAlt)) {
        openCalendar();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !textIsDate()) {
        emit notADate();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::openCalendar()
{
    if (isReadOnly() || !calendarPopup())
        return;
    // The date picker opens its calendar only from a press on its arrow; the press is given to it
    // there, so that the calendar opens with the date shown and in the place a click would open it.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The calendar shows the last date named; a text being typed stays until a day is chosen.
    typedAtOpen_ = typedText();
    dateAtOpen_ = date();
    mousePressEvent(&press);
    keepTypedText(typedAtOpen_);
    // Watching the calendar again on a later opening leaves it watched once.
    calendarWidget()->window()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // Closing, the calendar hands the date picker its last date again, which would replace a text
    // still being typed; once it is closed, that text comes back unless a day was chosen.
    if (event->type() == QEvent::Hide && watched == calendarWidget()->window()) {
        QTimer::singleShot(0, this, [this] {
            if (date() == dateAtOpen_)
                keepTypedText(typedAtOpen_);
        });
    }
    return QDateEdit::eventFilter(watched, event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // The date is typed as a whole: Tab and Shift+Tab leave the picker, as they leave a text box,
    // instead of moving from section to section.
    return QWidget::focusNextPrevChild(next);
}

// Leaving or entering the picker, the date picker would go back to its last date; a text that names
// none stays, so that the administrator sees what was typed and can mend it.
void DatePicker::keepTypedText(const QString& typed)
{
    if (!dateOfText(typed).isValid() && typedText() != typed)
        lineEdit()->setText(typed);
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    const QString typed = typedText();
    QDateEdit::focusOutEvent(event);
    keepTypedText(typed);
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    const QString typed = typedText();
    QDateEdit::focusInEvent(event);
    keepTypedText(typed);
    // Entered from the keyboard, the whole text is selected (the date picker would select one
    // section, the last one for Shift+Tab): the digits typed next make a new date.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        lineEdit()->selectAll();
        break;
    default:
        break;
    }
}
