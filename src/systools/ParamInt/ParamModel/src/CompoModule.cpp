/*
 * Builds the SQL texts that create and read the parameter table GENERIC.PARAMETERS, replace a
 * cluster's rows in it and drop the cluster's run script. Values go in as single-quoted literals
 * and names as double-quoted identifiers, each with its own quote doubled inside, so a text
 * holding quotes stays one token.
 */
#include "parammodel/CompoModule.h"

namespace parammodel::CompoModule {

const QString CreateParameterTableSql = QStringLiteral(
    "CREATE TABLE GENERIC.PARAMETERS (\"Cluster\" VARCHAR(50) , \"Property\" VARCHAR(50), \"Schema\" VARCHAR(50), "
    "\"Value\" VARCHAR(512)) TABLESPACE \"QVYX\" INDEX TABLESPACE \"QVYX\"");

const QString SelectParametersSql = QStringLiteral("SELECT * FROM GENERIC.PARAMETERS");

namespace {

// text between two quote characters, each one inside written twice.
QString quoted(const QString& text, QChar quote)
{
    QString inner = text;
    // Example: it's in single quotes becomes 'it''s'.
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

} // namespace

QString SqlLiteral(const QString& value)
{
    return quoted(value, QLatin1Char('\''));
}

QString SqlIdentifier(const QString& name)
{
    return quoted(name, QLatin1Char('"'));
}

QString DeleteClusterRowsSql(const QString& clusterName)
{
    return QStringLiteral("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = ") + SqlLiteral(clusterName);
}

QString DropRunScriptSql(const QString& clusterName)
{
    // The whole name RUN_<cluster> is quoted as one identifier, so a name outside the naming rule
    // still forms one.
    return QStringLiteral("DROP SCRIPT \"GENERIC\".") + SqlIdentifier(QStringLiteral("RUN_") + clusterName);
}

QString InsertParameterRowSql(const QString& clusterName, const QString& propertyKey, const QString& schemaName,
                              const QString& value)
{
    return QStringLiteral("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Schema\", \"Value\") VALUES (")
        + SqlLiteral(clusterName) + QStringLiteral(", ") + SqlLiteral(propertyKey) + QStringLiteral(", ")
        + SqlLiteral(schemaName) + QStringLiteral(", ") + SqlLiteral(value) + QLatin1Char(')');
}

} // namespace parammodel::CompoModule
