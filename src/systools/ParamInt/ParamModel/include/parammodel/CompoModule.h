#pragma once

#include <QString>

// The statements by which the model and the console read and write the parameter table
// GENERIC.PARAMETERS. Every text that goes into a statement here stands in a string literal with its
// single quotes doubled, or (the script name) is a cluster name that passed IsValidClusterName.
namespace parammodel::CompoModule {

// The parameter table: four text columns "Cluster", "Property", "Schema", "Value", in tablespace QVYX.
extern const QString CreateParameterTableSql;
// Every row of the table, all columns.
extern const QString SelectParametersSql;

// value as an SQL string literal: in single quotes, each single quote inside written twice.
QString SqlLiteral(const QString& value);

// Deletes every row of one cluster.
QString DeleteClusterRowsSql(const QString& clusterName);
// Drops the cluster's server script RUN_<name> in schema GENERIC. The name is quoted exactly as the
// script's creation quotes it, so that the drop names the same script. Only for valid cluster names.
QString DropRunScriptSql(const QString& clusterName);
// Inserts one row; schemaName is empty for a cluster row.
QString InsertParameterRowSql(const QString& clusterName, const QString& propertyKey, const QString& schemaName,
                              const QString& value);

} // namespace parammodel::CompoModule
