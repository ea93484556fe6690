/*
 * Checks the SQL text that CompoModule builds for the parameter table and the run scripts. It also
 * checks how VYXCluster's obj2BB (save) and DeleteFromBB (delete) report refusals and connection
 * failures as text. No server is needed: statements are compared as strings, and the cluster calls
 * run against a connection that is never opened.
 */
#include "parammodel/CompoModule.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"

#include <ado/Connection.h>

#include <gtest/gtest.h>

using namespace parammodel;

TEST(StatementTest, BuildsTheTableStatements)
{
    using namespace CompoModule;
    // The exact text, including the double-quoted column names, the spacing and both tablespace
    // clauses, is fixed here.
    EXPECT_EQ(CreateParameterTableSql,
              "CREATE TABLE GENERIC.PARAMETERS (\"Cluster\" VARCHAR(50) , \"Property\" VARCHAR(50), \"Schema\" "
              "VARCHAR(50), \"Value\" VARCHAR(512)) TABLESPACE \"QVYX\" INDEX TABLESPACE \"QVYX\"");
    EXPECT_EQ(SelectParametersSql, "SELECT * FROM GENERIC.PARAMETERS");
    EXPECT_EQ(DeleteClusterRowsSql("C_1"), "DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'C_1'");
    EXPECT_EQ(DropRunScriptSql("C_1"), "DROP SCRIPT \"GENERIC\".\"RUN_C_1\"");
    // The empty schema stays an empty literal, and the value's apostrophe is doubled.
    EXPECT_EQ(InsertParameterRowSql("C_1", "PASSWORD", "", "it's"),
              "INSERT INTO GENERIC.PARAMETERS (\"Cluster\", \"Property\", \"Schema\", \"Value\") VALUES ('C_1', "
              "'PASSWORD', '', 'it''s')");
}

TEST(StatementTest, QuotesEveryApostropheOfALiteral)
{
    // SqlLiteral wraps the value in apostrophes and doubles each apostrophe inside. "a'b''c" holds
    // three, which become six, plus the two outer ones. The last case keeps the whole text,
    // semicolons and comment marks included, inside one literal.
    const struct {
        const char* value;
        const char* literal;
    } cases[] = {
        {"", "''"},
        {"'", "''''"},
        {"a'b''c", "'a''b''''c'"},
        {"'); DROP TABLE GENERIC.PARAMETERS; --", "'''); DROP TABLE GENERIC.PARAMETERS; --'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompoModule::SqlLiteral(c.value), c.literal) << c.value;
    EXPECT_EQ(CompoModule::DeleteClusterRowsSql("O'X"), "DELETE FROM GENERIC.PARAMETERS WHERE \"Cluster\" = 'O''X'");
}

// The script name stands as one quoted identifier whatever the stored cluster name holds.
TEST(StatementTest, TheScriptNameIsAQuotedIdentifier)
{
    const struct {
        const char* cluster;
        const char* statement;
    } cases[] = {
        {"old-one", "DROP SCRIPT \"GENERIC\".\"RUN_old-one\""},
        {"lower case", "DROP SCRIPT \"GENERIC\".\"RUN_lower case\""},
        {"A\"; DROP SCRIPT \"GENERIC\".\"RUN_B", "DROP SCRIPT \"GENERIC\".\"RUN_A\"\"; DROP SCRIPT \"\"GENERIC\"\".\"\"RUN_B\""},
        {"O'X", "DROP SCRIPT \"GENERIC\".\"RUN_O'X\""},
    };
    // DropRunScriptSql puts RUN_ in front and wraps the name in double quotes, doubling each inner
    // double quote. Apostrophes, spaces and hyphens pass unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(CompoModule::DropRunScriptSql(QString::fromUtf8(c.cluster)), QString::fromUtf8(c.statement)) << c.cluster;
}

// Saving under a name that breaks the rule never reaches the server: the answer is the rule's text
// before the connection (which here is not even open) is touched. Deleting goes to the server for
// any stored name but the reserved one, whose rows are the global parameters.
TEST(StatementTest, SaveRefusesNamesOutsideTheRuleDeleteOnlyTheReservedOne)
{
    // Each name breaks the naming rule, paired with the reason expected. The 29-character name is
    // one past the 28-character limit.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"GENERIC", "The name GENERIC is reserved for the global parameters."},
        {"generic", "A cluster name may hold only upper-case letters, digits and underscores."},
        {"A\" as x; DROP SCRIPT \"GENERIC\".\"RUN_B", "A cluster name may hold only upper-case letters, digits and underscores."},
        {"", "The cluster name must not be empty."},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", "The maximum length is 28 characters"},
    };
    for (const auto& c : cases) {
        VYXProperties root;
        const QString name = QString::fromUtf8(c.name);
        // Add accepts every one of these names; only saving checks the rule.
        auto cluster = root.Clusters()->Add(name);
        ASSERT_TRUE(cluster);
        ado::Connection closed;
        EXPECT_EQ(cluster->obj2BB(closed), QStringLiteral("The cluster \"%1\" cannot be saved: %2").arg(name, c.reason));
        // The flag starts true, so the check below sees DeleteFromBB set it false on both a
        // refusal and a failure.
        bool rowsDeleted = true;
        const QString deleted = cluster->DeleteFromBB(closed, &rowsDeleted);
        // Only the exact reserved name is refused on delete. Lower-case "generic" and the other
        // names pass that check and then fail on the closed connection.
        if (name == QLatin1String("GENERIC"))
            EXPECT_EQ(deleted, QStringLiteral("The cluster \"%1\" cannot be deleted from BB: %2").arg(name, c.reason));
        else
            EXPECT_TRUE(deleted.startsWith("Could not delete the cluster's parameters from BB.\r\n")) << c.name;
        EXPECT_FALSE(rowsDeleted);
    }
}

TEST(StatementTest, AFailureOnTheConnectionIsReportedAsText)
{
    VYXProperties root;
    auto cluster = root.Clusters()->Add("C1");
    ado::Connection closed;
    // "C1" keeps the rule, so both calls reach the closed connection and return its failure text
    // with the fixed prefix.
    EXPECT_TRUE(cluster->obj2BB(closed).startsWith("Error connecting to Broadbase server\r\n"));
    bool rowsDeleted = true;
    EXPECT_TRUE(cluster->DeleteFromBB(closed, &rowsDeleted).startsWith("Could not delete the cluster's parameters from BB.\r\n"));
    EXPECT_FALSE(rowsDeleted);
}
