// The catalogue reads on an open connection to a Broadbase stand-in server.
#include "Core.h"
#include "SchemaCompareSpecific.h"

#include "EngineTestSupport.h"
#include "ScriptedMessageBoxes.h"

#include "ado/AdoError.h"
#include "ado/Connection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using host::testsupport::ScriptedMessageBoxes;

// Builds one seed script: a head line naming it in schema WHSCOM12, a body, and a closing slash
// line. For bytes = 250 the body starts as 249 'x' bytes, positions 100 and 200 become line
// breaks, and the appended line break makes it 250 bytes, the length the server should hand back
// as the script's text.
QByteArray scriptOfSize(const char* name, int bytes)
{
    // head line, then a body of exactly `bytes` bytes, its closing line break included
    QByteArray body(bytes - 1, 'x');
    for (int i = 100; i < bytes; i += 100)
        body[i] = '\n';
    return QByteArray("create or replace script \"WHSCOM12\".\"") + name + "\" as\n" + body + "\n/\n";
}

// One server is shared by the whole suite, built once and deleted at the end; when it cannot be
// built it stays null and SetUp skips every test. Each test opens its own fresh connection.
class CoreCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!enginetest::Server::available())
            return;
        // "generic" in lower case is a schema of its own name, not the common schema
        server = new enginetest::Server(
            {QStringLiteral("generic"), QStringLiteral("WHSCOM12"), QStringLiteral("WHSSAL12")},
            "create or replace script \"generic\".\"Shared\" as\nshared\n/\n"
            "create or replace script \"SYSTEM\".\"Internal\" as\ninternal\n/\n"
            "create or replace script \"WHSCOM12\".\"CONTROL_NOPOLL\" as\nsql.output(\"it's loaded\");\n/\n"
                + scriptOfSize("EXACT", 49152) + scriptOfSize("ONE_MORE", 49153));
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "the Broadbase stand-in is not built";
        connection = std::make_unique<ado::Connection>();
        connection->open(server->connectionString(), server->user(), server->password());
    }

    static enginetest::Server* server;
    enginetest::TempArea area;
    std::unique_ptr<ado::Connection> connection;
};

enginetest::Server* CoreCatalogue::server = nullptr;

// Only the exact name SYSTEM drops out of the list; lower-case generic stays, and a null
// connection gives empty results rather than a failure.
TEST_F(CoreCatalogue, SchemaNamesAreAllReadAndTheSchemaListLeavesOutOnlyTheExactSystemNames)
{
    EXPECT_EQ(ServerSchemaNames(connection.get()).items(),
              (QStringList{"generic", "SYSTEM", "WHSCOM12", "WHSSAL12"}));
    EXPECT_EQ(ServerSchemaList(connection.get()).items(), (QStringList{"generic", "WHSCOM12", "WHSSAL12"}));
    EXPECT_TRUE(ServerSchemaNames(nullptr).isEmpty());
    EXPECT_TRUE(ServerSchemaList(nullptr).isEmpty());
}

// Keys join schema and script name with a semicolon; the script in SYSTEM is left out while the
// one in lower-case generic is kept.
TEST_F(CoreCatalogue, ScriptListGivesScriptKeysOutsideGenericAndSystem)
{
    EXPECT_EQ(ServerScriptList(connection.get()).items(),
              (QStringList{"generic;Shared", "WHSCOM12;CONTROL_NOPOLL", "WHSCOM12;EXACT", "WHSCOM12;ONE_MORE"}));
    EXPECT_TRUE(ServerScriptList(nullptr).isEmpty());
}

TEST_F(CoreCatalogue, ScriptTextsAreReadWholeInPiecesAndMissingOnesFail)
{
    EXPECT_EQ(ServerScriptText(QStringLiteral("WHSCOM12"), QStringLiteral("CONTROL_NOPOLL"), *connection),
              QStringLiteral("sql.output(\"it's loaded\");\n"));
    // EXACT and ONE_MORE differ by one byte, so a text ending exactly at 49152 bytes and one just
    // past it must both come back whole.
    EXPECT_EQ(ServerScriptText(QStringLiteral("WHSCOM12"), QStringLiteral("EXACT"), *connection).size(), 49152);
    EXPECT_EQ(ServerScriptText(QStringLiteral("WHSCOM12"), QStringLiteral("ONE_MORE"), *connection).size(), 49153);
    // names travel as parameters: a quote in them is only a quote
    EXPECT_THROW(ServerScriptText(QStringLiteral("WHSCOM12' OR '1'='1"), QStringLiteral("x"), *connection), std::exception);
}

// With the connection closed the schema names come back empty with no box, while the script list
// shows exactly one box titled Error; that box's text is not checked.
TEST_F(CoreCatalogue, FailuresGiveShortListsTheScriptListShowingItsError)
{
    connection->close();
    EXPECT_TRUE(ServerSchemaNames(connection.get()).isEmpty()); // silently
    ScriptedMessageBoxes boxes;
    boxes.expectContaining(QString());
    EXPECT_TRUE(ServerScriptList(connection.get()).isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Error"));
}

} // namespace
