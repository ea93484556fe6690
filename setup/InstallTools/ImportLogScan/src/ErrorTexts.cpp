/*
 * Supplies the texts that mark an error line: two built-in ones, or those read from the error
 * texts file, one per non-empty line and decoded from Windows-1252. Whenever a file name is set,
 * activeErrorTexts returns the file's texts, even if loading them left the list empty.
 */
#include "importlogscan/ErrorTexts.h"

#include "importlogscan/Windows1252.h"

#include "host/NativeNames.h"

namespace importlogscan {

const QStringList& defaultErrorTexts()
{
    static const QStringList texts{QStringLiteral("ODBC error"), QStringLiteral("SQLException")};
    return texts;
}

const QStringList& activeErrorTexts(const Globals& globals)
{
    return globals.errorTextsFile.isEmpty() ? defaultErrorTexts() : globals.errorTexts;
}

bool LoadErrorTexts(Globals& globals, QString* failure)
{
    // Cleared first, so that a failed load leaves no texts rather than those of an earlier load.
    globals.errorTexts.clear();
    host::NativeFile file(globals.errorTextsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    // Empty lines are skipped, since an empty text would occur in every line.
    for (QByteArrayView line : splitLines(bytes)) {
        if (!line.isEmpty())
            globals.errorTexts.append(fromWindows1252(line));
    }
    return true;
}

bool IsErrorLine(const QString& line, const QStringList& errorTexts)
{
    for (const QString& text : errorTexts) {
        if (line.contains(text, Qt::CaseSensitive))
            return true;
    }
    return false;
}

} // namespace importlogscan
