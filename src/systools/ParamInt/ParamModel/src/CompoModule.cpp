#include "parammodel/CompoModule.h"

namespace parammodel::CompoModule {

const QString CreateParameterTableSql = QStringLiteral(
    "CREATE TABLE GENERIC.PARAMETERS (\"Cluster\" VARCHAR(50) , \"Property\" VARCHAR(50), \"Schema\" VARCHAR(50), "
    "\"Value\" VARCHAR(512)) TABLESPACE \"QVYX\" INDEX TABLESPACE \"QVYX\"");

const QString SelectParametersSql = QStringLiteral("SELECT * FROM GENERIC.PARAMETERS");

QString SqlLiteral(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString DeleteClusterRowsSql(const QString& clusterName)
{
    return QStringLiteral("DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = ") + SqlLiteral(clusterName);
}

QString DropRunScriptSql(const QString& clusterName)
{
    return QStringLiteral("DROP SCRIPT \"GENERIC\".\"RUN_") + clusterName + QLatin1Char('"');
}

QString InsertParameterRowSql(const QString& clusterName, const QString& propertyKey, const QString& schemaName,
                              const QString& value)
{
    return QStringLiteral("INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Schema\", \"Value\") VALUES (")
        + SqlLiteral(clusterName) + QStringLiteral(", ") + SqlLiteral(propertyKey) + QStringLiteral(", ")
        + SqlLiteral(schemaName) + QStringLiteral(", ") + SqlLiteral(value) + QLatin1Char(')');
}

} // namespace parammodel::CompoModule
