// Export folders: a folder per schema holding "MASTER.sql" and the object files tables.sql,
// views.sql, links.sql, sources.sql and scripts.sql. Listing their schemas and scripts, finding a
// schema's export and the originals, splitting an export into one file per object, and taking one
// script's text out of an export.
#include "SchemaCompareSpecific.h"

#include "Core.h"
#include "FileFunctions.h"
#include "Resources.h"

#include "host/Error.h"
#include "host/NativeNames.h"

#include <QDir>
#include <exception>
#include <functional>

namespace {

const QString Source = QStringLiteral("SchemaCompare");
const QString LineBreak = QStringLiteral("\r\n");
const QString ScriptBegin = QStringLiteral("CREATE OR REPLACE SCRIPT \"");

QString joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The schema's folder in the export root or beside it; "" when neither exists.
QString exportInOrBesideRoot(const QString& schema, const QString& exportRoot)
{
    const QString inRoot = joinPath(exportRoot, schema);
    if (FolderExists(inRoot))
        return inRoot;
    const QString parent = ParentFolder(exportRoot);
    if (!parent.isEmpty() && FolderExists(joinPath(parent, schema)))
        return joinPath(parent, schema);
    return QString();
}

// The output file of one object. Object names come from files the program did not write, so a
// name that would reach outside the output folder is refused.
QString objectFile(const QString& outputFolder, const QString& kind, const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        throw host::Error(5, QStringLiteral("The object name \"%1\" cannot be used as a file name").arg(name), Source);
    return joinPath(outputFolder, kind + QLatin1Char('.') + name);
}

// Reads on to the next line that `begins` accepts and gives it in `line`. True when one was found
// and more lines follow it: an object needs at least one line after its beginning line.
bool nextBeginning(TextFileReader& reader, const std::function<bool(const QString&)>& begins, QString& line)
{
    while (!reader.AtEnd()) {
        line = reader.ReadLine();
        if (begins(line))
            return !reader.AtEnd();
    }
    return false;
}

// Reads a script's head up to its "AS" line. A "/" line also ends the search: it closes a script
// that has no "AS", whose body is then empty, and must not let the search run into the next script.
// True when an "AS" line was found.
bool skipScriptHead(TextFileReader& reader)
{
    while (!reader.AtEnd()) {
        const QString line = reader.ReadLine();
        if (line == QLatin1String("AS"))
            return true;
        if (line == QLatin1String("/"))
            return false;
    }
    return false;
}

// The lines that follow, up to the "/" line that ends an object (or a script's body after its "AS"
// line), or the end of the file.
QStringList readToObjectEnd(TextFileReader& reader)
{
    QStringList body;
    while (!reader.AtEnd()) {
        const QString line = reader.ReadLine();
        if (line == QLatin1String("/"))
            break;
        body << line;
    }
    return body;
}

} // namespace

bool IsExportFolder(const QString& folder)
{
    return !folder.isEmpty() && FileExists(joinPath(folder, QStringLiteral("MASTER.sql")));
}

QString ExportRoot(const QString& folder)
{
    return IsExportFolder(folder) ? ParentFolder(folder) : folder;
}

NumberedList ServerSchemaList(ado::Connection* connection)
{
    NumberedList schemas;
    if (!connection)
        return schemas;
    for (const QString& name : ServerSchemaNames(connection))
        if (!IsSystemSchema(name))
            schemas.add(name);
    return schemas;
}

NumberedList FolderSchemaList(const QString& exportRoot)
{
    NumberedList schemas;
    try {
        if (!FolderExists(exportRoot))
            throw host::Error(76, QStringLiteral("Path not found: ") + exportRoot, Source);
        for (const QString& name : host::folderNames(exportRoot).value_or(QStringList()))
            if (FolderExists(joinPath(exportRoot, name)) && IsExportFolder(joinPath(exportRoot, name)))
                schemas.add(name);
    } catch (const std::exception& failure) {
        ShowError(DescriptionOf(failure), QString());
    }
    return schemas;
}

QString SchemaExportFolder(const QString& schema, const QString& exportRoot)
{
    const QString found = exportInOrBesideRoot(schema, exportRoot);
    if (!found.isEmpty())
        return found;
    // A root on the installation medium: the schema's original below the originals folder.
    const QString originals = FindOriginalsUpward(exportRoot);
    if (!originals.isEmpty() && FolderExists(joinPath(originals, schema)))
        return joinPath(originals, schema);
    // Not found: the folder where the export was expected, so that the caller's failure names it.
    return joinPath(exportRoot, schema);
}

QString ServerExportFolder(const QString& schema, const QString& exchangeFolder)
{
    // What the server has just written, and nothing else: an original found upward from the
    // exchange folder would be compared with itself and report no differences.
    const QString found = exportInOrBesideRoot(schema, exchangeFolder);
    if (found.isEmpty())
        throw host::Error(76, QStringLiteral("Path not found: ") + joinPath(exchangeFolder, schema), Source);
    return found;
}

QString OriginalFolder(const QString& schema, const QString& originalsFolder)
{
    if (FolderName(originalsFolder).compare(schema, Qt::CaseInsensitive) == 0)
        return originalsFolder;
    const QString below = joinPath(originalsFolder, schema);
    return FolderExists(below) ? below : QString();
}

QString FindOriginalsUpward(const QString& startFolder)
{
    if (startFolder.isEmpty())
        return QString();
    const NumberedList relatives = OriginalsRelativeFolders();
    QString folder = host::absoluteNativeName(startFolder);
    for (;;) {
        for (const QString& relative : relatives) {
            const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + relative);
            if (FolderExists(candidate))
                return candidate;
        }
        if (folder == QLatin1String("/"))
            return QString();
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        folder = slash <= 0 ? QStringLiteral("/") : folder.left(slash);
    }
}

void SplitExportFolder(const QString& sourceFolder, const QString& outputFolder)
{
    CreateFolderPath(outputFolder);
    QStringList files;
    try {
        if (!FolderExists(sourceFolder))
            throw host::Error(76, QStringLiteral("Path not found: ") + sourceFolder, Source);
        for (const QString& name : host::folderNames(sourceFolder).value_or(QStringList()))
            if (host::isNativeFile(joinPath(sourceFolder, name)))
                files << name;
    } catch (const std::exception& failure) {
        ShowError(DescriptionOf(failure), QString());
        return;
    }
    for (const QString& name : files) {
        try {
            QString kind;
            QString schema;
            if (ObjectFileKind(name, kind))
                SplitObjects(joinPath(sourceFolder, name), kind, outputFolder, schema);
            else if (name == QLatin1String("scripts.sql"))
                SplitScripts(joinPath(sourceFolder, name), outputFolder);
        } catch (const std::exception& failure) {
            ShowError(DescriptionOf(failure), QString());
        }
    }
}

bool ObjectFileKind(const QString& fileName, QString& kind)
{
    static const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("tables.sql"), QStringLiteral("TABLE")},
        {QStringLiteral("views.sql"), QStringLiteral("VIEW")},
        {QStringLiteral("links.sql"), QStringLiteral("LINK")},
        {QStringLiteral("sources.sql"), QStringLiteral("SOURCE")},
    };
    for (const auto& [file, word] : kinds) {
        if (fileName == file) {
            kind = word;
            return true;
        }
    }
    return false;
}

void SplitObjects(const QString& file, const QString& kind, const QString& outputFolder, QString& schema)
{
    const QString begin = QStringLiteral("CREATE ") + kind + QStringLiteral(" \"");
    TextFileReader reader(file);
    QString line;
    while (nextBeginning(reader, [&begin](const QString& text) { return text.startsWith(begin); }, line)) {
        QString name;
        ParseObjectName(line, schema, name);
        const QStringList text = QStringList{line} + readToObjectEnd(reader);
        WriteTextFile(objectFile(outputFolder, kind, name), text.join(LineBreak));
    }
}

void SplitScripts(const QString& file, const QString& outputFolder)
{
    TextFileReader reader(file);
    QString line;
    while (nextBeginning(reader, [](const QString& text) { return text.startsWith(ScriptBegin); }, line)) {
        QString schema;
        QString name;
        ParseObjectName(line, schema, name);
        const QStringList body = skipScriptHead(reader) ? readToObjectEnd(reader) : QStringList();
        WriteTextFile(objectFile(outputFolder, QStringLiteral("SCRIPT"), name), body.join(LineBreak));
    }
}

void ParseObjectName(const QString& line, QString& schema, QString& object)
{
    const qsizetype q1 = line.indexOf(QLatin1Char('"'));
    const qsizetype q2 = q1 < 0 ? -1 : line.indexOf(QStringLiteral("\".\""), q1 + 1);
    const qsizetype q3 = q2 < 0 ? -1 : line.indexOf(QLatin1Char('"'), q2 + 3);
    if (q3 < 0)
        throw host::Error(5, QStringLiteral("No qualified object name in the line: ") + line, Source);
    schema = line.mid(q1 + 1, q2 - q1 - 1);
    object = line.mid(q2 + 3, q3 - q2 - 3);
}

QString ExportedScriptText(const QString& schema, const QString& script, const QString& scriptsFile)
{
    const QString search = ScriptBegin + schema + QStringLiteral("\".\"") + script + QLatin1Char('"');
    TextFileReader reader(scriptsFile);
    QString line;
    if (!nextBeginning(reader, [&search](const QString& text) { return text.contains(search); }, line))
        return QString();
    return skipScriptHead(reader) ? readToObjectEnd(reader).join(LineBreak) : QString();
}

NumberedList ScriptsInFile(const QString& scriptsFile)
{
    NumberedList keys;
    try {
        TextFileReader reader(scriptsFile);
        while (!reader.AtEnd()) {
            const QString line = reader.ReadLine();
            if (!line.contains(ScriptBegin))
                continue;
            QString schema;
            QString name;
            ParseObjectName(line, schema, name);
            keys.add(JoinKey({schema, name}));
        }
    } catch (const std::exception&) {
        // an unreadable or malformed file lists what was read before the trouble
    }
    return keys;
}

NumberedList FolderScriptList(const QString& folder)
{
    if (IsExportFolder(folder))
        return ScriptsInFile(joinPath(folder, QStringLiteral("scripts.sql")));
    NumberedList keys;
    try {
        for (const QString& schema : FolderSchemaList(folder)) {
            if (IsSystemSchema(schema))
                continue;
            for (const QString& key : ScriptsInFile(joinPath(SchemaExportFolder(schema, folder), QStringLiteral("scripts.sql"))))
                keys.add(key);
        }
    } catch (const std::exception&) {
        // the list so far
    }
    return keys;
}
