#pragma once

#include "NumberedList.h"

#include <QString>

// The comparison program's fixed texts (line breaks are CR LF) and the originals' folders.

// "QuorVYX Difference Detector can be used to compare Broadbase schemas or scripts to each other"
QString DescriptionText();
// "Can't find original of schema", line break, " \"<schema>\""
QString NoOriginalText(const QString& schema);
// "The directory <work folder> could not be deleted.", line break, "Close anyway?"
QString NotDeletedText();
// "Can't find ODBC data source <name>.", line break, "Please check the advanced options."
QString NoDataSourceText(const QString& dataSource);
// "Can't find directory <folder>"
QString NoDirectoryText(const QString& folder);
// "Can't open the text viewer for the report", line break, "<file>": the report stays in the work
// folder, where the user can open it with a program of their choice.
QString NoViewerText(const QString& file);
// The folders, relative to the root of the installation medium, that hold the original schemas'
// exports (one sub-folder per schema): "QVYX Setup/QuorVYX Files/Modeler Templates".
NumberedList OriginalsRelativeFolders();
