// The comparison program as a user starts it on a computer without a display.
#include "ProgramRun.h"

#include <gtest/gtest.h>

TEST(Program, WithoutADisplayItSaysSoInOneLineAndEnds)
{
    // Arguments are the program's own, never Qt's: -platform does not change the answer.
    host::testsupport::expectItNeedsADisplay(
        QStringLiteral(SCHEMACOMPARE_PROGRAM), {{}, {QStringLiteral("-platform"), QStringLiteral("offscreen")}},
        QStringLiteral("SchemaCompare: needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY)\n"));
}
