#include "TestRepository.h"

#include "BytesFolder.h"
#include "NameKinds.h"

#include "host/NativeNames.h"

#include <QDir>
#include <QFile>

using namespace olap;
using olap::test::TestRepository;

namespace {

const QByteArray tinyDatabase = R"({ "name": "Tiny" })";

struct BadName {
    const char* name;
    ErrorCode code;
};

TEST(Connect, RefusesEmptyUnknownAndPathLikeNames)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("tiny.json"), tinyDatabase);
    QDir(repository.root()).mkpath(QStringLiteral("outside"));
    const BadName cases[] = {
        {"", ErrorCode::NoServerName},
        {"nosuch", ErrorCode::UnknownServer},
        {".", ErrorCode::InvalidServerName},
        {"..", ErrorCode::InvalidServerName},
        {"srv/../outside", ErrorCode::InvalidServerName},
        {"/etc", ErrorCode::InvalidServerName},
    };
    for (const BadName& bad : cases) {
        SCOPED_TRACE(bad.name);
        OlapServer server;
        const OlapError error = test::expectError(bad.code, [&] { server.Connect(QString::fromUtf8(bad.name)); });
        EXPECT_EQ(error.source(), QStringLiteral("OlapServer.Connect"));
        EXPECT_TRUE(server.Name().isEmpty());
        test::expectError(ErrorCode::NotConnected, [&] { server.ChildStores(); });
    }
}

TEST(Connect, UnknownServerNamesTheServerAndTheRepository)
{
    TestRepository repository;
    OlapServer server;
    const OlapError error = test::expectError(ErrorCode::UnknownServer, [&] { server.Connect(QStringLiteral("OLAPSRV")); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("'OLAPSRV'")));
    EXPECT_TRUE(error.description().contains(repository.root()));
}

TEST(Connect, FindsTheServerFolderWithoutRegardToCaseAndKeepsTheGivenName)
{
    TestRepository repository;
    repository.write(QStringLiteral("OlapSrv"), QStringLiteral("tiny.json"), tinyDatabase);
    OlapServer server;
    server.Connect(QStringLiteral("OLAPSRV"));
    EXPECT_EQ(server.Name(), QStringLiteral("OLAPSRV"));
    EXPECT_EQ(server.ClassType(), 1);
    ASSERT_EQ(server.ChildStores().Count(), 1);
    EXPECT_EQ(server.ChildStores().Item(1)->Name(), QStringLiteral("Tiny"));
}

TEST(Connect, ReadsOnlyJsonDocumentsInFileNameOrder)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("b.json"), R"({ "name": "Second" })");
    repository.write(QStringLiteral("srv"), QStringLiteral("a.json"), R"({ "name": "First" })");
    repository.write(QStringLiteral("srv"), QStringLiteral("notes.txt"), "not a database");
    repository.write(QStringLiteral("srv"), QStringLiteral("b.json.lock"), "");
    const auto server = test::connectTo(QStringLiteral("srv"));
    const auto databases = server->ChildStores();
    ASSERT_EQ(databases.Count(), 2);
    EXPECT_EQ(databases.Item(1)->Name(), QStringLiteral("First"));
    EXPECT_EQ(databases.Item(2)->Name(), QStringLiteral("Second"));
}

// A repository, a server folder and a document whose names are not UTF-8 (or hold what a reading as
// text would drop) are reached by their bytes: the root from the environment, the server by the name
// given to Connect, the document by the name its folder gives.
TEST(Connect, NamesOfAnyBytesAreReached)
{
    using host::testsupport::fittedName;
    // A document's name leaves room for its journal of states beside it.
    const auto documentName = [](const QByteArray& name) { return fittedName(name, ".json.states").chopped(7); };
    host::testsupport::BytesFolder files;
    const QByteArray previousRoot = qgetenv("QUORVYX_OLAP_ROOT");
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        const QByteArray root = files.makeFolder(bytes);
        files.makeFolder(bytes + '/' + bytes);
        files.write(bytes + '/' + bytes + '/' + documentName("1" + bytes), R"({ "name": "Tiny" })");
        files.write(bytes + '/' + bytes + '/' + documentName("2" + bytes), R"({ "name": "Second" })");
        qputenv("QUORVYX_OLAP_ROOT", root);
        EXPECT_EQ(host::encodeNativeName(OlapServer::repositoryRoot()), root);

        OlapServer server;
        ASSERT_NO_THROW(server.Connect(host::decodeNativeName(bytes)));
        EXPECT_EQ(host::encodeNativeName(server.Name()), bytes);
        const auto databases = server.ChildStores();
        ASSERT_EQ(databases.Count(), 2);
        EXPECT_EQ(databases.Item(1)->Name(), QStringLiteral("Tiny"));
        EXPECT_EQ(databases.Item(2)->Name(), QStringLiteral("Second"));
    }
    qputenv("QUORVYX_OLAP_ROOT", previousRoot);
}

TEST(Connect, AServerWithoutDocumentsHasNoDatabases)
{
    TestRepository repository;
    QDir(repository.root()).mkpath(QStringLiteral("empty"));
    EXPECT_EQ(test::connectTo(QStringLiteral("empty"))->ChildStores().Count(), 0);
}

TEST(Connect, AnUnreadableDocumentFailsTheConnection)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("a.json"), tinyDatabase);
    const QString dangling = repository.documentPath(QStringLiteral("srv"), QStringLiteral("gone.json"));
    ASSERT_TRUE(QFile::link(repository.documentPath(QStringLiteral("srv"), QStringLiteral("missing")), dangling));
    OlapServer server;
    const OlapError error =
        test::expectError(ErrorCode::DocumentUnreadable, [&] { server.Connect(QStringLiteral("srv")); });
    EXPECT_TRUE(error.description().contains(dangling)) << qPrintable(error.description());
    test::expectError(ErrorCode::NotConnected, [&] { server.ChildStores(); });
}

TEST(Connect, AFolderNamedLikeADocumentFailsTheConnectionSayingWhatItIs)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("a.json"), tinyDatabase);
    const QString folder = repository.documentPath(QStringLiteral("srv"), QStringLiteral("b.json"));
    ASSERT_TRUE(QDir().mkpath(folder));
    OlapServer server;
    const OlapError error =
        test::expectError(ErrorCode::DocumentUnreadable, [&] { server.Connect(QStringLiteral("srv")); });
    EXPECT_EQ(error.description(),
              QStringLiteral("Cannot read the OLAP database document '%1': it is a folder, not a file.").arg(folder));
}

TEST(Connect, TwoDocumentsHoldingOneDatabaseNameAreRefused)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("a.json"), R"({ "name": "Sales" })");
    repository.write(QStringLiteral("srv"), QStringLiteral("b.json"), R"({ "name": "SALES" })");
    OlapServer server;
    const OlapError error =
        test::expectError(ErrorCode::DuplicateDatabase, [&] { server.Connect(QStringLiteral("srv")); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("a.json")));
    EXPECT_TRUE(error.description().contains(QStringLiteral("b.json")));
}

TEST(Connect, AFailedConnectLeavesTheServerUnconnected)
{
    TestRepository repository;
    repository.write(QStringLiteral("srv"), QStringLiteral("a.json"), tinyDatabase);
    OlapServer server;
    server.Connect(QStringLiteral("srv"));
    test::expectError(ErrorCode::UnknownServer, [&] { server.Connect(QStringLiteral("other")); });
    EXPECT_TRUE(server.Name().isEmpty());
    test::expectError(ErrorCode::NotConnected, [&] { server.ChildStores(); });
}

TEST(Connect, WithoutARootVariableUsesTheUsersDataFolder)
{
    TestRepository repository;
    qunsetenv("QUORVYX_OLAP_ROOT");
    EXPECT_TRUE(OlapServer::repositoryRoot().endsWith(QStringLiteral("/quorvyx/olap")));
    qputenv("QUORVYX_OLAP_ROOT", "/srv/olap");
    EXPECT_EQ(OlapServer::repositoryRoot(), QStringLiteral("/srv/olap"));
}

} // namespace
