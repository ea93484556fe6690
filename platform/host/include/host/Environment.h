#pragma once

#include <QString>

#include <initializer_list>

namespace host {

// The value of an environment variable that names a file or folder, read by its bytes (see
// host/NativeNames.h): a name that is not UTF-8 still names its file. Empty when it is not set.
QString environmentName(const char* variable);

// The folder for temporary files: the first of the variables that is set, then /tmp. Every program
// takes TEMP, then TMP, then TMPDIR, but the comparison program, which takes TMP first.
QString tempFolder(std::initializer_list<const char*> variables = {"TEMP", "TMP", "TMPDIR"});

// The folder of the running program and the user's home folder (HOME, else the account's), read
// by their bytes.
QString programFolder();
QString homeFolder();

// 15 twips make one pixel on the screens the forms were laid out for.
inline constexpr int twipsPerPixel = 15;
constexpr int twipsToPixels(int twips) { return (twips >= 0 ? twips + twipsPerPixel / 2 : twips - twipsPerPixel / 2) / twipsPerPixel; }
constexpr int pixelsToTwips(int pixels) { return pixels * twipsPerPixel; }

} // namespace host
