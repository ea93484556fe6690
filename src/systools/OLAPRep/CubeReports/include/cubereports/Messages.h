#pragma once

#include "host/MessageBox.h"
#include "host/MessageBoxStyle.h"

#include <QString>

// The messages of the reports and their start window, and how they are shown.
namespace cubereports {

namespace text {
inline const QString NothingToDisplay = QStringLiteral("There is nothing to display!");
inline const QString NoTemporaryFile = QStringLiteral("Error occurred during the creation of the temporary file!");
inline const QString NoBrowser = QStringLiteral("Cann't launch the default browser!");
inline const QString ErasingFailed = QStringLiteral("Error in erasing temporary files.");
inline const QString SelectServerFirst = QStringLiteral("Please select a server first.");
inline const QString ConnectionSuccessful = QStringLiteral("Connection successful");
// Followed by the help file's path.
inline const QString NoHelpViewer = QStringLiteral("Can't open the help file ");
} // namespace text

// The title the reports' message boxes carry: the component's own, since none of its boxes names
// one and the component does not change the title of the program that loaded it.
inline const QString ReportsTitle = QStringLiteral("CubeReports");

// Shows a message box of the reports (OK and no icon unless a style is given); returns the button.
inline int reportMessage(const QString& prompt, int style = host::mb::OkOnly)
{
    return host::msgBox(prompt, style, ReportsTitle);
}

} // namespace cubereports
