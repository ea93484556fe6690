/*
 * Tests frmProgress: its title, its 0 to 100 progress bar and status frame, the way Progress adds
 * up increments and stops at 100, and how Status displays its text.
 */
#include "cubereports/frmProgress.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

using namespace cubereports;

TEST(frmProgress, ShowsStatusAndStopsAtOneHundred)
{
    frmProgress window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Work in progress"));
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("prgBar"));
    auto* frame = window.findChild<QGroupBox*>(QStringLiteral("frStatus"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblStatus"));
    ASSERT_TRUE(bar && frame && label);
    EXPECT_EQ(frame->title(), QStringLiteral("Status:"));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);

    // Progress adds to the running value: 10 + 22.5 gives 32.5, and adding 67.5 reaches exactly
    // 100.
    window.Progress(10);
    window.Progress(22.5f);
    EXPECT_FLOAT_EQ(window.value(), 32.5f);
    window.Progress(67.5f);
    EXPECT_FLOAT_EQ(window.value(), 100.0f);
    window.Progress(0.5f);  // would pass the maximum
    EXPECT_FLOAT_EQ(window.value(), 100.0f);
    EXPECT_EQ(bar->value(), 100);

    window.Status(QStringLiteral("Retrieving <Cube> information"));
    EXPECT_EQ(label->text(), QStringLiteral("Retrieving <Cube> information"));
    // Plain text format, so "<Cube>" is shown as typed instead of being read as markup.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    window.Status(QStringLiteral("Opening database: Sales\r\nThis may take a while"));
    // The \r\n in the status text is shown as a single \n line break.
    EXPECT_EQ(label->text(), QStringLiteral("Opening database: Sales\nThis may take a while"));
}
