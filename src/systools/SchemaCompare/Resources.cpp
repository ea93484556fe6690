/*
 * Builds the program's fixed message texts from literals, joining their lines with CR LF, and
 * gives the list of the originals' folders.
 */
#include "Resources.h"

#include "SchemaCompareSpecific.h"

namespace {
// The break put between the lines of a two-line message.
const QString LineBreak = QStringLiteral("\r\n");
}

QString DescriptionText()
{
    return QStringLiteral("QuorVYX Difference Detector")
        + QStringLiteral(" can be used to compare Broadbase schemas or scripts to each other");
}

QString NoOriginalText(const QString& schema)
{
    return QStringLiteral("Can't find original of schema") + LineBreak + QStringLiteral(" \"") + schema
        + QStringLiteral("\"");
}

QString NotDeletedText()
{
    // WorkFolder is read at each call, so the message names the path that TempFolder gives at that
    // moment.
    return QStringLiteral("The directory ") + WorkFolder() + QStringLiteral(" could not be deleted.") + LineBreak
        + QStringLiteral("Close anyway?");
}

QString NoDataSourceText(const QString& dataSource)
{
    return QStringLiteral("Can't find ODBC data source ") + dataSource + QStringLiteral(".") + LineBreak
        + QStringLiteral("Please check the advanced options.");
}

QString NoDirectoryText(const QString& folder)
{
    return QStringLiteral("Can't find directory ") + folder;
}

QString NoViewerText(const QString& file)
{
    return QStringLiteral("Can't open the text viewer for the report\r\n") + file;
}

NumberedList OriginalsRelativeFolders()
{
    // Each call builds a fresh list whose single folder sits under key 1.
    NumberedList list;
    list.add(QStringLiteral("QVYX Setup/QuorVYX Files/Modeler Templates"));
    return list;
}
