/*
 * Loads the whole parameter table into the model, and saves or deletes one cluster's rows together
 * with its server script. RecordsetToObject walks the rows once and routes each by its Cluster and
 * Schema columns to the global time settings, to a cluster or to one of that cluster's schemas;
 * the helpers above it read fields and convert them strictly, raising host::Error with the row's
 * place. obj2BB and DeleteFromBB open a transaction only when the connection has none, and turn
 * any std::exception into the error text they return.
 */
#include "parammodel/ClusterName.h"
#include "parammodel/CompoModule.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <ado/AdoError.h>
#include <ado/Connection.h>
#include <ado/Recordset.h>
#include <host/Error.h>
#include <host/MessageBoxStyle.h>

#include <QRegularExpression>
#include <cmath>
#include <exception>
#include <limits>

// Loading and saving the model through the parameter table GENERIC.PARAMETERS. Every value there is
// text; the loader converts strictly, because a value that does not convert is a damaged table that
// the administrator must hear of, not a number to guess.
namespace parammodel {

namespace {

const QString loadSource = QStringLiteral("ParamModel.VYXProperties");
const QString crlf = QStringLiteral("\r\n");

// Compared exactly, so a row under generic in lower case loads as an ordinary cluster of that
// name.
const QString genericCluster = QStringLiteral("GENERIC");

// Where a value came from, for the texts of load errors.
QString rowPlace(const QString& cluster, const QString& schema = QString())
{
    QString place = QStringLiteral("cluster ") + cluster;
    if (!schema.isEmpty())
        place += QStringLiteral(", schema ") + schema;
    return place;
}

// The text of a field that must hold one; NULL ends the load.
QString textOf(ado::Recordset& rs, const QString& field, const QString& place)
{
    const QVariant value = rs.field(field).value();
    // Only NULL is refused; an empty text passes and is stored as it is.
    if (value.isNull())
        throw host::Error(InvalidUseOfNullNumber,
                          QStringLiteral("The field \"%1\" of a row of the parameter table holds no value (%2).")
                              .arg(field, place),
                          loadSource);
    return value.toString();
}

std::int16_t toInt16(const QString& text, const QString& key, const QString& place)
{
    // Sign and digits only, after trimming, so 1.5, 1e2 or an empty value raise TypeMismatchNumber
    // instead of being rounded or taken as zero.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch())
        throw host::Error(TypeMismatchNumber,
                          QStringLiteral("The value \"%1\" of %2 (%3) is not a whole number.").arg(text, key, place),
                          loadSource);
    bool ok = false;
    const qlonglong number = trimmed.toLongLong(&ok);
    // Example: 40000 passes the pattern but exceeds 32767 and raises OverflowNumber; a digit
    // string too long for qlonglong fails toLongLong and gets the same error.
    if (!ok || number < std::numeric_limits<std::int16_t>::min() || number > std::numeric_limits<std::int16_t>::max())
        throw host::Error(OverflowNumber,
                          QStringLiteral("The value \"%1\" of %2 (%3) is out of range.").arg(text, key, place),
                          loadSource);
    return static_cast<std::int16_t>(number);
}

// "True" or "False" in any case, or a number, zero being False.
bool toBoolean(const QString& text, const QString& key, const QString& place)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Example: 0.0 and -0 give False, 2 and .5 give True; yes or an empty text match nothing and
    // raise TypeMismatchNumber.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    bool ok = false;
    const double value = number.match(trimmed).hasMatch() ? trimmed.toDouble(&ok) : 0.0;
    // The finiteness test catches a text such as 1e400 that matches the pattern but is too large
    // for a double.
    if (!ok || !std::isfinite(value))
        throw host::Error(TypeMismatchNumber,
                          QStringLiteral("The value \"%1\" of %2 (%3) is not True, False or a number.")
                              .arg(text, key, place),
                          loadSource);
    return value != 0.0;
}

void loadGlobalRow(VYXProperties& properties, ado::Recordset& rs)
{
    const QString place = QStringLiteral("global parameters");
    const QString key = textOf(rs, QStringLiteral("Property"), place);
    // Keys compare exactly and an unknown global key is skipped without a message; Value is read
    // only for a known key, so a NULL there under an unknown key does not end the load.
    if (key == QLatin1String("TIMEDIMENSIONSTARTS"))
        properties.setTimeDimensionStarts(textOf(rs, QStringLiteral("Value"), place));
    else if (key == QLatin1String("TIMEDIMENSIONENDS"))
        properties.setTimeDimensionEnds(textOf(rs, QStringLiteral("Value"), place));
    else if (key == QLatin1String("FIRSTDAYOFWEEK"))
        properties.setFirstDayOfWeek(textOf(rs, QStringLiteral("Value"), place));
}

// Gives false for a key the loader does not know.
bool loadClusterRow(VYXCluster& cluster, ado::Recordset& rs)
{
    const QString place = rowPlace(cluster.ClusterName());
    const QString key = textOf(rs, QStringLiteral("Property"), place);
    // Deferred so Value is read only once a key matched; an unknown key with a NULL Value then
    // reports false instead of raising.
    const auto value = [&] { return textOf(rs, QStringLiteral("Value"), place); };
    if (key == QLatin1String("USE_FTP"))
        cluster.setUseFTP(value());
    else if (key == QLatin1String("REMOTE_OS"))
        cluster.setRemoteOs(value());
    else if (key == QLatin1String("HOSTNAME"))
        cluster.setHostName(value());
    else if (key == QLatin1String("USERNAME"))
        cluster.setUserName(value());
    else if (key == QLatin1String("PASSWORD"))
        cluster.setPassWord(value());
    else if (key == QLatin1String("TIMEOUT"))
        cluster.setTimeOut(toInt16(value(), key, place));
    else if (key == QLatin1String("INTERVAL"))
        cluster.setInterVal(toInt16(value(), key, place));
    else
        return false;
    return true;
}

void loadSchemaRow(VYXSchema& schema, const QString& clusterName, ado::Recordset& rs)
{
    const QString place = rowPlace(clusterName, schema.Name());
    const QString key = textOf(rs, QStringLiteral("Property"), place);
    if (key == QLatin1String("QUOR_VYX_READ_DIRECTORY"))
        schema.setReadDir(textOf(rs, QStringLiteral("Value"), place));
    else if (key == QLatin1String("FILE_POOL_DIRECTORY"))
        schema.setFilePoolDir(textOf(rs, QStringLiteral("Value"), place));
    else if (key == QLatin1String("SELECTED"))
        schema.setSelected(toBoolean(textOf(rs, QStringLiteral("Value"), place), key, place));
}

QString describe(const std::exception& error)
{
    if (const auto* hostError = dynamic_cast<const host::Error*>(&error))
        return hostError->description();
    return QString::fromLocal8Bit(error.what());
}

// Ends the transaction that an operation opened for itself; a failing rollback changes nothing of
// what the caller hears, since the connection drops an unfinished transaction anyway.
void rollbackQuietly(ado::Connection& conn)
{
    try {
        if (conn.inTransaction())
            conn.rollbackTrans();
    } catch (const std::exception&) {
    }
}

bool isMissingObject(const std::exception& error)
{
    const auto* adoError = dynamic_cast<const ado::AdoError*>(&error);
    // Only an AdoError with SQLSTATE 42S02 counts as a missing script; any other failure,
    // host::Error included, does not.
    return adoError && adoError->sqlState() == QLatin1String("42S02");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void VYXProperties::RecordsetToObject(ado::Recordset& rsParam)
{
    // Rows are handled in table order: clusters and schemas are created at their first row, and a
    // later row with the same key overwrites an earlier value through the setter.
    rsParam.moveFirst();
    while (!rsParam.eof()) {
        const QString clusterName = textOf(rsParam, QStringLiteral("Cluster"), QStringLiteral("a row"));
        if (clusterName == genericCluster) {
            loadGlobalRow(*this, rsParam);
        } else {
            // Every non-global row makes sure its cluster exists before its key is looked at, so
            // even a row with an unknown key leaves the cluster in the list.
            const VYXClusterPtr cluster = clusters_->GetOrAdd(clusterName);
            // An empty Schema marks a row of the cluster itself; a NULL one ends the load.
            const QString schemaName = textOf(rsParam, QStringLiteral("Schema"), rowPlace(clusterName));
            if (schemaName.isEmpty()) {
                // The message is shown once for each unmatched row and its answer is ignored; the
                // row's values are skipped.
                if (!loadClusterRow(*cluster, rsParam))
                    ShowMessage(QStringLiteral("Could not match parameter. Values will be skipped.") + crlf
                                    + QStringLiteral("Parameter file may be invalid."),
                                host::mb::OkOnly | host::mb::Critical, QStringLiteral("ParamModel"));
            } else {
                loadSchemaRow(*cluster->schemas()->GetOrAdd(schemaName), clusterName, rsParam);
            }
        }
        rsParam.moveNext();
    }
}

void VYXCluster::InsertParameterRow(ado::Connection& conn, const QString& propertyKey, const QString& schemaName,
                                    const QString& value) const
{
    conn.execute(CompoModule::InsertParameterRowSql(clusterName_, propertyKey, schemaName, value));
}

QString VYXCluster::obj2BB(ado::Connection& conn) const
{
    // Checked before any statement, so an invalid name neither sends SQL nor opens a transaction.
    if (!IsValidClusterName(clusterName_))
        return QStringLiteral("The cluster \"%1\" cannot be saved: %2").arg(clusterName_, ClusterNameError(clusterName_));

    // Decided before any statement: a transaction the caller opened is never committed or rolled
    // back here.
    const bool ownTransaction = !conn.inTransaction();
    try {
        if (ownTransaction)
            conn.beginTrans();
        // Deleting first makes the save a replacement; a later failure inside the transaction
        // brings the old rows back.
        conn.execute(CompoModule::DeleteClusterRowsSql(clusterName_));
        const QString none;
        InsertParameterRow(conn, QStringLiteral("HOSTNAME"), none, hostName_);
        InsertParameterRow(conn, QStringLiteral("PASSWORD"), none, passWord_);
        InsertParameterRow(conn, QStringLiteral("REMOTE_OS"), none, remoteOs_);
        InsertParameterRow(conn, QStringLiteral("USE_FTP"), none, useFTP_);
        InsertParameterRow(conn, QStringLiteral("USERNAME"), none, userName_);
        InsertParameterRow(conn, QStringLiteral("INTERVAL"), none, QString::number(interVal_));
        InsertParameterRow(conn, QStringLiteral("TIMEOUT"), none, QString::number(timeOut_));
        for (const auto& schema : *schemas()) {
            // Example: a schema that is unselected with both directories empty writes no rows, so
            // the next load does not recreate it in this cluster's list.
            if (!schema->Selected() && schema->ReadDir().isEmpty() && schema->FilePoolDir().isEmpty())
                continue;
            InsertParameterRow(conn, QStringLiteral("QUOR_VYX_READ_DIRECTORY"), schema->Name(), schema->ReadDir());
            InsertParameterRow(conn, QStringLiteral("FILE_POOL_DIRECTORY"), schema->Name(), schema->FilePoolDir());
            InsertParameterRow(conn, QStringLiteral("SELECTED"), schema->Name(), boolText(schema->Selected()));
        }
        // The script goes last, after every row; BBScript reads the same schema list and stamps
        // the current script clock.
        conn.execute(BBScript());
        if (ownTransaction)
            conn.commitTrans();
        return {};
    } catch (const std::exception& error) {
        if (ownTransaction)
            rollbackQuietly(conn);
        // A failure anywhere, begin, statement or commit, gives this one leading line plus the
        // error's own text.
        return QStringLiteral("Error connecting to Broadbase server") + crlf + describe(error);
    }
}

QString VYXCluster::DeleteFromBB(ado::Connection& conn, bool* rowsDeleted) const
{
    // Set false first so every early return reports the rows as still present.
    if (rowsDeleted)
        *rowsDeleted = false;
    // Any stored name can be deleted, whether or not it keeps the naming rule (rows written by another
    // tool or an older version): the statements carry it quoted. Only the name of the global rows is
    // never a cluster's.
    if (clusterName_ == QLatin1String(ReservedClusterName))
        return QStringLiteral("The cluster \"%1\" cannot be deleted from BB: %2")
            .arg(clusterName_, ClusterNameError(clusterName_));

    const QString scriptFailed = QStringLiteral("Could not delete the script from BB.");
    const bool ownTransaction = !conn.inTransaction();
    try {
        if (ownTransaction)
            conn.beginTrans();
        // Step one: when this fails nothing is deleted and *rowsDeleted stays false.
        conn.execute(CompoModule::DeleteClusterRowsSql(clusterName_));
    } catch (const std::exception& error) {
        if (ownTransaction)
            rollbackQuietly(conn);
        return QStringLiteral("Could not delete the cluster's parameters from BB.") + crlf + describe(error);
    }

    QString result;
    try {
        conn.execute(CompoModule::DropRunScriptSql(clusterName_));
    } catch (const std::exception& error) {
        // A missing script is tolerated: result keeps scriptFailed, so a non-empty result with
        // *rowsDeleted true means the rows are gone but no script was dropped.
        if (!isMissingObject(error)) {
            if (ownTransaction)
                rollbackQuietly(conn);
            return scriptFailed + crlf + describe(error);
        }
        result = scriptFailed;
    }

    try {
        // In the caller's transaction nothing is committed here; the deletion then waits for the
        // caller's commit.
        if (ownTransaction)
            conn.commitTrans();
    } catch (const std::exception& error) {
        rollbackQuietly(conn);
        return QStringLiteral("Could not delete the cluster's parameters from BB.") + crlf + describe(error);
    }
    if (rowsDeleted)
        *rowsDeleted = true;
    return result;
}

} // namespace parammodel
