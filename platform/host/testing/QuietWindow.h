#pragma once

#include <QStringList>
#include <gtest/gtest.h>

class QWidget;

namespace host::testsupport {

// For EXPECT_TRUE: success when a shown window, left alone, comes to rest. The window is watched
// in consecutive spells of a quarter of a second, for a few seconds at the most, and passes once
// the window and everything in it ask for no layout, no painting and get no timer event in one
// whole spell. Waiting rather than demanding rest at once lets work that a slow build delays (the
// item views' layout and update timers) come and go; a window that never rests still fails.
// Timers that the form starts on purpose, such as a status refresh, are named by their objectName
// in purposefulTimers: their ticks are passed by, and a spell that one of them falls into does not
// count against the window, since the window may work on such a tick. On failure the message names
// each object that kept working in every spell, the event and how often it came.
::testing::AssertionResult goesQuiet(const QWidget* window, const QStringList& purposefulTimers = {});

} // namespace host::testsupport
