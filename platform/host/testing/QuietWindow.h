#pragma once

#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace host::testsupport {

// For EXPECT_TRUE: success when a shown window, left alone, does no work. The window is first given
// a short while to settle (until a spell passes in which it does nothing, within a bound), then it is
// watched for a few hundred milliseconds: the window and everything in it must ask for no layout, no
// painting and get no timer event in that time. Timers that the form starts on purpose, such as a
// status refresh, are named by their objectName in purposefulTimers; their ticks are passed by, and
// a watch that one of them falls into is taken again, since the window may work on such a tick. On
// failure the message names each object that kept working, the event and how often it came.
::testing::AssertionResult goesQuiet(const QWidget* window, const QStringList& purposefulTimers = {});

} // namespace host::testsupport
