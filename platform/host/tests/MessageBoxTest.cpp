/*
 * Tests the host's message boxes at three levels: `defaultAnswer`, which maps a style word to the
 * answer its default button gives; scripted boxes, which answer `msgBox` and `guarded` in the
 * order expected and record each box's title and style; and `WidgetMessageBoxes`, whose real
 * `QMessageBox` is measured and read. Each widget test schedules a zero-delay timer before calling
 * `show`. The timer fires inside the box's modal loop, reads the active modal widget, and clicks
 * Ok so that `show` returns. The program title set by `setProgramTitle` is process-wide, so the
 * test that sets it clears it again.
 */
#include "ScriptedMessageBoxes.h"
#include "host/Error.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/WidgetMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace host;

// Without a DefaultButton flag the answer is the first button of the set, and DefaultButton2 picks
// the second; icon flags such as Critical or Question never change it, e.g. YesNoCancel |
// DefaultButton2 gives No.
TEST(MessageBoxTest, DefaultAnswerFollowsButtonsAndDefault)
{
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {mb::OkOnly, mb::Ok},
        {mb::OkOnly | mb::Critical, mb::Ok},
        {mb::OkCancel, mb::Ok},
        {mb::OkCancel | mb::DefaultButton2, mb::Cancel},
        {mb::YesNo | mb::Question, mb::Yes},
        {mb::YesNo | mb::Question | mb::DefaultButton2, mb::No},
        {mb::YesNoCancel | mb::Exclamation, mb::Yes},
        {mb::YesNoCancel | mb::DefaultButton2, mb::No},
    };
    // The style is streamed into the failure message so a failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(defaultAnswer(c.style), c.answer) << "style " << c.style;
}

TEST(MessageBoxTest, ScriptAnswersInOrderAndTitleDefaultsToProgram)
{
    setProgramTitle("Test Program");
    {
        testsupport::ScriptedMessageBoxes boxes;
        // `expect` matches the whole prompt and `expectContaining` only a part of it ("second" in
        // "The second one"); each returns the script so calls chain, and answers are consumed in
        // this order.
        boxes.expect("First?", mb::No).expectContaining("second", mb::Cancel);
        // No title is passed here, so the recorded title must fall back to the program title set
        // above.
        EXPECT_EQ(msgBox("First?", mb::YesNo), mb::No);
        EXPECT_EQ(msgBox("The second one", mb::YesNoCancel, "Own Title"), mb::Cancel);
        // ASSERT rather than EXPECT, so the indexing below never reads past the recorded boxes.
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].title, "Test Program");
        EXPECT_EQ(boxes.shown()[0].style, mb::YesNo);
        EXPECT_EQ(boxes.shown()[1].title, "Own Title");
    }
    // Clears the process-wide title so later tests see none.
    setProgramTitle({});
}

TEST(GuardTest, FailuresOfAHandlerAreShownAndSwallowed)
{
    testsupport::ScriptedMessageBoxes boxes;
    // `guarded` catches what the handler throws, both the host's `Error` and a plain
    // `std::exception`, and shows its message in a box instead of letting it escape.
    boxes.expect("The server went away").expect("plain failure");
    bool ran = false;
    guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_NO_THROW(guarded([] { throw Error(0x80004005u, "The server went away", "Test"); }));
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("plain failure"); }));
    ASSERT_EQ(boxes.shown().size(), 2);
    // A failure is shown with the Critical icon.
    EXPECT_EQ(boxes.shown()[0].style, mb::Critical);
}

TEST(WidgetMessageBoxTest, ABoxIsAtLeastAsWideAsItsTitleNeeds)
{
    const struct {
        const char* prompt;
        const char* title;
    } cases[] = {
        {"Export Finished", "CubeDefWriter"},
        {"This parameter table is empty", "QuorVYX System Management"},
        {"No Searchfile given...", "QuorVYX Modeler output"},
    };
    WidgetMessageBoxes boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        int width = 0;
        int needed = -1;
        // A zero-delay timer fires only once `show` below has entered the box's modal loop, so the
        // box exists by then; clicking Ok ends that loop, which lets `show` return with the values
        // filled in.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            needed = titleBarWidth(*box, QString::fromUtf8(c.title));
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(boxes.show(QString::fromUtf8(c.prompt), mb::OkOnly, QString::fromUtf8(c.title)), mb::Ok);
        EXPECT_GE(width, needed);
        // The title needs more than its text: the frame shows its icon and buttons beside it.
        EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(c.title)));
    }
}

namespace {

// The lines a label shows its (one-line) text in, as its painting breaks them.
QStringList shownLines(const QLabel& label)
{
    // Lays the label's text out again with word wrap, in its font and at the width of its contents
    // rectangle, to get the same line breaks its painting makes; each line's text is cut from the
    // original by start and length.
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // `createLine` returns an invalid line once all the text is placed, which ends the loop.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines.append(label.text().mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

} // namespace

// A path in a message that wraps stays whole on one line, wherever the line ends.
TEST(WidgetMessageBoxTest, APathInAWrappedMessageIsNeverBroken)
{
    const QString path = QStringLiteral("/srv/quorvyx-olap/demo-root/a-b-c");
    WidgetMessageBoxes boxes;
    QString filler;
    // The filler grows by one word each round, so the path lands at a different place relative to
    // the line end; over 16 rounds some break falls near or inside it.
    for (int words = 0; words < 16; ++words) {
        filler += QStringLiteral("word ");
        const QString prompt = QStringLiteral("There is no OLAP server named 'x': ") + filler + QStringLiteral("the repository '") +
                               path + QStringLiteral("' has no folder of that name.");
        SCOPED_TRACE(words);
        QStringList lines;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            lines = shownLines(*label);
            box->button(QMessageBox::Ok)->click();
        });
        boxes.show(prompt, mb::OkOnly, QStringLiteral("Test"));
        // A message that never wraps would prove nothing, so at least two lines are required.
        ASSERT_GT(lines.size(), 1);
        // Word joiners (U+2060) that the label's text may carry are stripped first, so the plain
        // path can be found whole inside one shown line.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&path](const QString& line) { return QString(line).remove(QChar(0x2060)).contains(path); }))
            << qPrintable(lines.join(QStringLiteral("|")));
    }
}
