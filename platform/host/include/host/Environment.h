#pragma once

#include <QString>

namespace host {

// The folder for temporary files: TEMP, then TMP, then TMPDIR, then /tmp.
QString tempFolder();

// 15 twips make one pixel on the screens the forms were laid out for.
inline constexpr int twipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return (twips >= 0 ? twips + twipsPerPixel / 2 : twips - twipsPerPixel / 2) / twipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * twipsPerPixel; }

} // namespace host
