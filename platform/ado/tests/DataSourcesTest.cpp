/*
 * Checks that the data source listings read what the sandbox has written to its data source file.
 * The listing is read again on every call, and the names meant for the user come back sorted
 * without regard to case.
 */
#include "OdbcSandbox.h"
#include "ado/DataSources.h"

#include <gtest/gtest.h>

namespace {

QStringList names(const QList<ado::DataSource>& sources)
{
    QStringList result;
    for (const auto& s : sources)
        result << s.name;
    return result;
}

TEST(DataSourcesTest, ListsTheDataSourcesOfTheDriverManager)
{
    auto& sandbox = ado::testing::OdbcSandbox::instance();
    sandbox.addSqliteDataSource(QStringLiteral("LIST_ONE"));
    sandbox.addSqliteDataSource(QStringLiteral("BB_AUTO_DS_HOST"));

    const QList<ado::DataSource> sources = ado::dataSources();
    EXPECT_TRUE(names(sources).contains(QStringLiteral("LIST_ONE")));
    EXPECT_TRUE(names(sources).contains(QStringLiteral("BB_AUTO_DS_HOST")));
    for (const auto& s : sources) {
        if (s.name == QStringLiteral("LIST_ONE")) {
            // addDriver uses the driver's name, SQLite3, as its Description, and the data source
            // reports that value.
            EXPECT_EQ(s.description, QStringLiteral("SQLite3")); // the driver's description
        }
    }

    // The list is read anew each time.
    sandbox.removeDataSource(QStringLiteral("LIST_ONE"));
    EXPECT_FALSE(names(ado::dataSources()).contains(QStringLiteral("LIST_ONE")));
    // Removing one entry leaves the others listed.
    EXPECT_TRUE(names(ado::dataSources()).contains(QStringLiteral("BB_AUTO_DS_HOST")));
}

TEST(DataSourcesTest, NamesForTheUserAreSortedWithoutRegardToCase)
{
    auto& sandbox = ado::testing::OdbcSandbox::instance();
    sandbox.addSqliteDataSource(QStringLiteral("zeta"));
    sandbox.addSqliteDataSource(QStringLiteral("Alpha"));
    sandbox.addSqliteDataSource(QStringLiteral("beta"));
    const QStringList all = ado::dataSourceNames();
    QStringList ours;
    // Other tests add data sources to the same per-process sandbox, so only these three are kept
    // before the order is compared.
    for (const QString& name : all) {
        if (name == "zeta" || name == "Alpha" || name == "beta")
            ours << name;
    }
    EXPECT_EQ(ours, QStringList({"Alpha", "beta", "zeta"}));
}

} // namespace
