// Reads of the server's catalogue on an open connection, and the script keys they give.
#include "Core.h"

#include "ado/Connection.h"
#include "ado/Recordset.h"
#include "host/Error.h"

#include <exception>

namespace {

// The pieces in which a long script text is read.
constexpr std::int64_t ChunkBytes = 49152;

// Only these two exact, case-sensitive names count, so "system" or "Generic" scripts stay in
// ServerScriptList's result.
bool isSystemSchemaName(const QString& schema)
{
    return schema == QLatin1String("GENERIC") || schema == QLatin1String("SYSTEM");
}

} // namespace

// A separator goes in only once the key built so far holds text, so {"A","B"} gives "A;B" and
// {"A",""} gives "A;", but {"","B"} gives "B": nothing marks the empty first part.
QString JoinKey(const QStringList& parts)
{
    QString key;
    for (const QString& part : parts) {
        if (!key.isEmpty())
            key += QLatin1Char(';');
        key += part;
    }
    return key;
}

QStringList SplitKey(const QString& key)
{
    return key.split(QLatin1Char(';'));
}

// The returned list keeps every name read before a failure, because the catch block swallows the
// exception and falls through to return the partial list.
NumberedList ServerSchemaNames(ado::Connection* connection)
{
    NumberedList names;
    if (!connection)
        return names;
    try {
        ado::Recordset rows = connection->execute(QStringLiteral("SELECT SCHEMA_NAME FROM SYSTEM.DBA_SCHEMAS"));
        rows.moveFirst();
        while (!rows.eof()) {
            names.add(rows.field(0).value().toString());
            rows.moveNext();
        }
        rows.close();
    } catch (const std::exception&) {
        // a server that cannot list its schemas simply offers none beyond those read
    }
    return names;
}

// Each kept row becomes one key "schema;script" built by JoinKey. On a failure the partial list is
// dropped, so the caller gets either every key or none.
NumberedList ServerScriptList(ado::Connection* connection)
{
    NumberedList keys;
    if (!connection)
        return keys;
    try {
        ado::Recordset rows =
            connection->execute(QStringLiteral("SELECT SCHEMA_NAME, SCRIPT_NAME FROM SYSTEM.DBA_SCRIPTS"));
        while (!rows.eof()) {
            const QString schema = rows.field(0).value().toString();
            if (!isSystemSchemaName(schema))
                keys.add(JoinKey({schema, rows.field(1).value().toString()}));
            rows.moveNext();
        }
        rows.close();
    } catch (const std::exception& failure) {
        // The title "Error" is not empty, so ShowError keeps it instead of putting in the
        // program's default title.
        ShowError(DescriptionOf(failure), QStringLiteral("Error"));
        return NumberedList();
    }
    return keys;
}

// Exceptions from the query or the reads are not caught here. The text is read in as many getChunk
// calls as ChunkBytes-sized steps are needed to cover actualSize: for 100000 bytes, requested
// takes 0, 49152 and 98304, which gives three calls.
QString ServerScriptText(const QString& schema, const QString& script, ado::Connection& connection)
{
    ado::Recordset rows = connection.execute(
        QStringLiteral("SELECT TEXT FROM SYSTEM.DBA_SCRIPTS_TEXT WHERE SCHEMA_NAME = ? AND SCRIPT_NAME = ?"),
        {schema, script});
    rows.moveFirst();
    const ado::Field text = rows.field(0);
    const std::int64_t size = text.actualSize();
    QString result;
    for (std::int64_t requested = 0; requested < size; requested += ChunkBytes)
        result += text.getChunk(ChunkBytes);
    rows.close();
    return result;
}
