/*
 * Tests the statement preview window: the text it shows, the OK button that hides it, and its
 * layout. Margins are given in twips and converted with twipsToPixels. One test checks the layout
 * at the start size, one at the minimum size the window can shrink to, and one applies Form_Resize
 * to given sizes.
 */
#include "frmPreview.h"

#include "WindowEvents.h"

#include "host/Environment.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

using host::twipsToPixels;
using host::testsupport::processEventsUntil;

TEST(PreviewTest, ShowsTheTextWithAnOkButton)
{
    frmPreview preview;
    EXPECT_EQ(preview.windowTitle(), "Preview statement");
    preview.setText("line 1\r\nline 2\r\n");
    auto* text = preview.findChild<QPlainTextEdit*>("txtPreview");
    ASSERT_NE(text, nullptr);
    // The CRLF line ends become plain line feeds in the text box.
    EXPECT_EQ(text->toPlainText(), "line 1\nline 2\n");
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    auto* ok = preview.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());
    preview.show();
    ok->click();
    EXPECT_FALSE(preview.isVisible());
}

TEST(PreviewTest, AtItsStartSizeTheButtonHasNoEmptyStripBelowIt)
{
    frmPreview preview;
    preview.show();
    auto* text = preview.findChild<QPlainTextEdit*>("txtPreview");
    auto* ok = preview.findChild<QPushButton*>("cmdOK");
    // bottom() is the last pixel row, hence the −1 when counting the gap.
    const int above = ok->y() - text->geometry().bottom() - 1;
    const int below = preview.height() - ok->geometry().bottom() - 1;
    EXPECT_EQ(above, twipsToPixels(105));
    EXPECT_EQ(below, above);
}

// Made as small as the user can make it, with a statement wider than the window, the window still
// shows its button whole and one line of the statement whole above it.
TEST(PreviewTest, AtItsMinimumSizeTheButtonAndALineOfTextAreWhole)
{
    frmPreview preview;
    preview.setText("create or replace script \"WHSSAL12\".\"PollGetQuorFiles\" as\r\n// polls\r\n");
    preview.show();
    // A resize to 1×1 is clamped to the minimum size; processEventsUntil waits until the window
    // actually reaches it.
    preview.resize(1, 1);
    ASSERT_TRUE(processEventsUntil([&preview] { return preview.size() == preview.minimumSize(); }))
        << preview.width() << "x" << preview.height();
    auto* ok = preview.findChild<QPushButton*>("cmdOK");
    EXPECT_TRUE(preview.rect().contains(ok->geometry())) << ok->geometry().x() << "," << ok->geometry().y();
    EXPECT_GE(ok->width(), ok->sizeHint().width());
    auto* text = preview.findChild<QPlainTextEdit*>("txtPreview");
    const QRect firstLine = text->cursorRect(QTextCursor(text->document()));
    EXPECT_GE(firstLine.top(), 0);
    EXPECT_LE(firstLine.bottom(), text->viewport()->height() - 1)
        << "the line needs " << firstLine.bottom() + 1 << " px, the box shows " << text->viewport()->height();
}

TEST(PreviewTest, ResizingKeepsTheTextAboveACentredButton)
{
    struct Case {
        int width, height;  // twips
        int textWidth, textHeight, buttonLeft, buttonTop;
    } cases[] = {
        {6000, 4500, 5895, 3915, 2150, 4020},
        {1600, 4500, 1495, 3915, 0, 4020},     // narrower than the button: it goes to the left edge
        {3000, 500, 2895, 0, 650, 105},        // lower than the margins: no text box height left
    };
    frmPreview preview;
    preview.show();
    auto* text = preview.findChild<QPlainTextEdit*>("txtPreview");
    auto* ok = preview.findChild<QPushButton*>("cmdOK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        preview.Form_Resize(c.width, c.height);
        EXPECT_EQ(text->geometry(), QRect(0, 0, twipsToPixels(c.textWidth), twipsToPixels(c.textHeight)));
        EXPECT_EQ(ok->x(), twipsToPixels(c.buttonLeft));
        EXPECT_EQ(ok->y(), twipsToPixels(c.buttonTop));
    }
    // A real resize applies the same rule.
    preview.setMinimumSize(0, 0);
    // 1500 twips is narrower than the button, so it sits at the left edge.
    preview.resize(twipsToPixels(1500), twipsToPixels(4500));
    EXPECT_EQ(ok->x(), 0);
}

} // namespace
