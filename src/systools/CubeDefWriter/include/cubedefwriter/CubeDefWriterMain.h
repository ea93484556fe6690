#pragma once

namespace tqd {

// The export program: the wizard in a window, or, given a command line with -machine,
// -databasename and -file, the same export unattended on the offscreen platform (messages then go
// to standard error). Returns the exit status: 0 when the document was written or the user
// cancelled, 1 when the program ended on a failure, refused an argument, or found no display for
// its window.
int CubeDefWriterMain(int argc, char** argv);

} // namespace tqd
