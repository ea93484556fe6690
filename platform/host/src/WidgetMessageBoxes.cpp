#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace host {

namespace {

QMessageBox::Icon iconFor(int style)
{
    switch (mb::iconOf(style)) {
    case mb::Critical: return QMessageBox::Critical;
    case mb::Question: return QMessageBox::Question;
    case mb::Exclamation: return QMessageBox::Warning;
    case mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int result;
};

QList<ButtonSpec> buttonsFor(int style)
{
    switch (mb::buttonsOf(style)) {
    case mb::OkCancel: return {{QMessageBox::Ok, mb::Ok}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::YesNoCancel:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::YesNo: return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}};
    default: return {{QMessageBox::Ok, mb::Ok}};
    }
}

// Room beside the title, in title bar heights: the window's icon and three buttons, and the gaps
// the title bar keeps between its parts and at its ends, together about one more.
constexpr int framePartsBesideTitle = 5;

// The box sizes itself to its text and buttons when it is shown; a row as wide as the title needs
// keeps it from becoming narrower.
void keepTitleWhole(QMessageBox& box, const QString& title)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = titleBarWidth(box, title) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A box breaks its lines wherever the text allows, after a hyphen or a slash too, and so would
// break a path or a name in the middle. Shown, a word is broken only at blanks: a word joiner
// follows each sign inside a word.
constexpr QChar wordJoiner(0x2060);

QString wordsKeptWhole(const QString& prompt)
{
    QString shown;
    shown.reserve(prompt.size() * 2);
    for (qsizetype i = 0; i < prompt.size(); ++i) {
        const QChar c = prompt[i];
        shown += c;
        if (c.unicode() < 0x80 && c.isPunct() && i + 1 < prompt.size() && !prompt[i + 1].isSpace())
            shown += wordJoiner;
    }
    return shown;
}

} // namespace

int titleBarWidth(const QWidget& window, const QString& title)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int barHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(titleFont).horizontalAdvance(title) + framePartsBesideTitle * barHeight;
}

int WidgetMessageBoxes::show(const QString& prompt, int style, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(wordsKeptWhole(prompt));
    box.setWindowTitle(title);
    box.setIcon(iconFor(style));
    const QList<ButtonSpec> buttons = buttonsFor(style);
    for (const ButtonSpec& spec : buttons)
        box.addButton(spec.button);
    const int defaultIndex = mb::secondIsDefault(style) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex].button);
    keepTitleWhole(box, title);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonSpec& spec : buttons) {
        if (spec.button == pressed)
            return spec.result;
    }
    // Closed without a button: Cancel where there is one, else the box's only answer.
    return mb::buttonsOf(style) == mb::YesNo ? mb::No : (buttons.size() > 1 ? mb::Cancel : mb::Ok);
}

void installWindowMessageBoxes()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    setMessageBoxService(std::make_shared<WidgetMessageBoxes>());
}

} // namespace host
