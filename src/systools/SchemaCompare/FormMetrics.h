#pragma once

#include <QFont>
#include <QRect>

// How the comparison program's windows are measured and lettered: positions and sizes are given in
// twips, and the windows use the small sans-serif font they were laid out with.

// A rectangle given in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);

// Tahoma at 8.25 points, or the desktop's sans serif at that size where Tahoma is missing.
QFont formFont();

