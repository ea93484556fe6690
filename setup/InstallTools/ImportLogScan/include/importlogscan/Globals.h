#pragma once

#include <QString>
#include <QStringList>

namespace importlogscan {

// What one run of the log viewer knows: the files named on its command line, the error texts read
// from the second of them, and the width of the widest log line.
struct Globals {
    QString logFile;         // SearchFile; empty when none was given
    QString errorTextsFile;  // ErrorsFile; empty when the built-in error texts apply
    QStringList errorTexts;  // the non-empty lines of the error texts file, as read
    int horizontalExtent = 0;  // pixels, handed to the list so the widest line can be scrolled into view
};

} // namespace importlogscan
