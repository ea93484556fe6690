#include "olap/OlapServer.h"

#include "DocumentLoader.h"
#include "Nodes.h"

#include "host/Environment.h"
#include "host/NativeNames.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

namespace olap {

namespace {

QString connectSource()
{
    return QStringLiteral("OlapServer.Connect");
}

// What a name leads to, followed to the end of its links: the name read by its bytes (see
// host/NativeNames.h), so that a name that is not UTF-8 names its file. 0 when it leads nowhere.
mode_t kindOf(const QString& path)
{
    struct stat status {};
    return ::stat(host::encodeNativeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// The folder of the server: the one of that name, or else, as server names ignore case, the first
// whose name matches without regard to case.
QString serverFolder(const QString& root, const QString& name)
{
    const QDir rootDir(root);
    if (kindOf(rootDir.filePath(name)) == S_IFDIR)
        return rootDir.filePath(name);
    for (const QString& folder : host::folderNames(root).value_or(QStringList()))
        if (!folder.startsWith(QLatin1Char('.')) && folder.compare(name, Qt::CaseInsensitive) == 0
            && kindOf(rootDir.filePath(folder)) == S_IFDIR)
            return rootDir.filePath(folder);
    return {};
}

// The database documents of a server folder, in the order of their file names. A name that
// points nowhere, or to a folder, is kept, so that Connect reports it rather than passing over a
// database.
QStringList documentPaths(const QString& folder)
{
    QStringList paths;
    const QDir folderDir(folder);
    for (const QString& name : host::folderNames(folder).value_or(QStringList())) {
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
            continue;
        const QString path = folderDir.filePath(name);
        struct stat link {};
        const mode_t kind = kindOf(path);
        if (kind == S_IFREG || kind == S_IFDIR
            || (kind == 0 && ::lstat(host::encodeNativeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode)))
            paths.append(path);
    }
    return paths;
}

} // namespace

struct OlapServer::Impl {
    bool connected = false;
    QString name;
    std::vector<std::shared_ptr<detail::DatabaseDocument>> databases;
};

OlapServer::OlapServer() : d(std::make_unique<Impl>()) {}

OlapServer::~OlapServer() = default;

QString OlapServer::repositoryRoot()
{
    const QString root = host::environmentName("QUORVYX_OLAP_ROOT");
    if (!root.isEmpty())
        return root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/quorvyx/olap");
}

void OlapServer::Connect(const QString& name)
{
    *d = Impl();
    const QString source = connectSource();
    if (name.isEmpty())
        throw OlapError(ErrorCode::NoServerName, QStringLiteral("No OLAP server name was given."), source);
    // The name selects a folder of the repository root and must not lead out of it.
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QChar(0)))
        throw OlapError(ErrorCode::InvalidServerName,
                        QStringLiteral("'%1' is not a valid OLAP server name.").arg(name), source);
    const QString root = repositoryRoot();
    const QString folder = serverFolder(root, name);
    if (folder.isEmpty())
        throw OlapError(ErrorCode::UnknownServer,
                        QStringLiteral("There is no OLAP server named '%1': the repository '%2' has no folder "
                                       "of that name.")
                            .arg(name, QDir::toNativeSeparators(root)),
                        source);

    Impl connected;
    for (const QString& path : documentPaths(folder)) {
        auto doc = detail::loadDocument(path, source);
        for (const auto& other : connected.databases)
            if (other->database->name.compare(doc->database->name, Qt::CaseInsensitive) == 0)
                throw OlapError(ErrorCode::DuplicateDatabase,
                                QStringLiteral("The OLAP server '%1' holds two databases named '%2', in '%3' and "
                                               "in '%4'.")
                                    .arg(name, doc->database->name, other->filePath(), path),
                                source);
        connected.databases.push_back(std::move(doc));
    }
    connected.connected = true;
    connected.name = name;
    *d = std::move(connected);
}

QString OlapServer::Name() const
{
    return d->name;
}

OlapObjectList<OlapStore> OlapServer::ChildStores() const
{
    if (!d->connected)
        throw OlapError(ErrorCode::NotConnected,
                        QStringLiteral("The OLAP server object is not connected: call Connect first."),
                        QStringLiteral("OlapServer.ChildStores"));
    std::vector<std::shared_ptr<OlapStore>> databases;
    for (const auto& doc : d->databases)
        databases.push_back(doc->share<OlapStore>(doc->database));
    return OlapObjectList<OlapStore>(std::move(databases),
                                     QStringLiteral("the databases of the OLAP server '%1'").arg(d->name));
}

StatesPass::StatesPass(const OlapServer& server) : databases_(server.d->databases)
{
    for (const auto& doc : databases_)
        doc->beginStatesPass();
}

StatesPass::~StatesPass()
{
    for (const auto& doc : databases_)
        doc->endStatesPass();
}

} // namespace olap
