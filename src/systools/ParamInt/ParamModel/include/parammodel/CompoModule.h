#pragma once

#include <QString>

// The statements by which the model and the console read and write the parameter table
// GENERIC.PARAMETERS. Every text that goes into a statement here stands in a string literal with its
// single quotes doubled, or (the script name) in a quoted identifier with its double quotes doubled.
namespace parammodel::CompoModule {

// The parameter table: four text columns "Cluster", "Property", "Schema", "Value", in tablespace QVYX.
extern const QString CreateParameterTableSql;
// Every row of the table, all columns.
extern const QString SelectParametersSql;

// value as an SQL string literal: in single quotes, each single quote inside written twice.
QString SqlLiteral(const QString& value);

// name as a quoted SQL identifier: in double quotes, each double quote inside written twice.
QString SqlIdentifier(const QString& name);

// Deletes every row of one cluster.
QString DeleteClusterRowsSql(const QString& clusterName);
// Drops the cluster's server script RUN_<name> in schema GENERIC. The name is quoted as the script's
// creation quotes it, so that the drop names the same script; any stored cluster name stays one name.
QString DropRunScriptSql(const QString& clusterName);
// Inserts one row; schemaName is empty for a cluster row.
QString InsertParameterRowSql(const QString& clusterName, const QString& propertyKey, const QString& schemaName,
                              const QString& value);

} // namespace parammodel::CompoModule
