#include "parammodel/ScriptClock.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXSchemas.h"

#include "ScriptText.h"

namespace parammodel {

using detail::inLiteral;
using detail::ScriptLines;

namespace {

const QString indent5 = QStringLiteral("     ");
const QString indent10 = QStringLiteral("          ");

// The link through which a schema's tables are redirected: characters 4 to 6 of its name and
// "_LINK" (WHSCOM12 has COM_LINK).
QString schemaLink(const QString& name)
{
    return name.mid(3, 3) + QStringLiteral("_LINK");
}

bool isCommonSchema(const VYXSchema& schema)
{
    return schema.Name().toUpper().contains(QLatin1String("COM"));
}

} // namespace

// The script logs its start, loads the selected schemas (those whose names hold COM first, then the
// rest, each group in list order) and logs its end.
QString VYXCluster::BBScript() const
{
    const QString name = inLiteral(clusterName_);
    // Local time, written the same way on every computer so that no reader can mistake day and month.
    const QString generatedAt = scriptClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    ScriptLines script;
    script << QStringLiteral("create or replace script \"GENERIC\".\"RUN_") + clusterName_ + QStringLiteral("\" as ")
           << QString()
           << QStringLiteral("// The Quor VYX System management generated this script. Do not change it manually.")
           << QStringLiteral("// Cluster: ") + clusterName_
           << QStringLiteral("// Generated at: ") + generatedAt
           << QString()
           << QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.Log('Info','") + name
                  + QStringLiteral(" starts running.');");
    const VYXSchemasPtr list = schemas();
    for (const bool common : {true, false}) {
        for (const auto& schema : *list) {
            if (isCommonSchema(*schema) == common)
                script.appendBlock(SchemaRunBlock(*schema));
        }
    }
    script << QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.Log('Info','") + name
                  + QStringLiteral(" is finished.');");
    return script.text();
}

QString VYXCluster::SchemaRunBlock(const VYXSchema& schema) const
{
    if (!schema.Selected())
        return {};

    // Names stand as the server lists them where they are identifiers or double-quoted text; every
    // value inside a single-quoted literal has its quotes doubled.
    const QString& name = schema.Name();
    const QString link = schemaLink(name);
    const QString nameLit = inLiteral(name);
    const QString linkLit = inLiteral(link);
    const QString readDir = inLiteral(schema.ReadDir());
    const QString interval = QString::number(interVal_);
    const QString timeout = QString::number(timeOut_);

    QString fetch;
    if (detail::usesFtp(useFTP_)) {
        // The server's PollGetFTP needs the password itself, as its third argument.
        fetch = QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.PollGetFTP('") + inLiteral(hostName_)
            + QStringLiteral("', '") + inLiteral(userName_) + QStringLiteral("','") + inLiteral(passWord_)
            + QStringLiteral("','") + inLiteral(remoteOs_) + QStringLiteral("','")
            + inLiteral(schema.FilePoolDir()) + QStringLiteral("','") + readDir + QStringLiteral("', ")
            + interval + u',' + timeout + QStringLiteral(") ;");
    } else {
        fetch = QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.Poll('") + readDir
            + QStringLiteral("' ,") + interval + u',' + timeout + QStringLiteral(");");
    }

    ScriptLines block;
    block << QStringLiteral("// The BB code to run schema ") + name + QStringLiteral(" starts here.")
          << fetch
          << QStringLiteral("if(sql.wasError()) {")
          << indent5 + QStringLiteral("sql.output(\"Error: Quor files for ") + name
                 + QStringLiteral(" couldn't be loaded\");")
          << QStringLiteral("} else { ")
          << indent5 + QStringLiteral("execute method \"GENERIC\".RedirectLink.toDir('") + nameLit
                 + QStringLiteral("', '") + linkLit + QStringLiteral("','") + readDir + QStringLiteral("'); ")
          << indent5 + QStringLiteral("if(sql.wasError()) {")
          << indent10 + QStringLiteral("sql.output(\"Error: Couldn't change ") + name + u'.' + link
                 + QStringLiteral("\" );")
          << indent5 + QStringLiteral("} else {")
          << indent10 + QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.Log('Info','") + nameLit
                 + QStringLiteral(" Starts running for ") + readDir + QStringLiteral("');")
          << indent10 + QStringLiteral("execute script \"") + name + QStringLiteral("\".CONTROL_NOPOLL;")
          << indent10 + QStringLiteral("execute method \"GENERIC\".PollGetQuorFiles.Log('Info','") + nameLit
                 + QStringLiteral(" Finished.'); ")
          << indent5 + QStringLiteral("}")
          << QStringLiteral("}");
    return block.text();
}

} // namespace parammodel
