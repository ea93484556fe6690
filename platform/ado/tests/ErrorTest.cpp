/*
 * Tests AdoError. They check how an SQL state maps to an error number, the description, source and
 * native error that AdoError carries as a host::Error, and how driverMessageText removes the
 * driver manager's mark from a driver's message.
 */
#include "ado/AdoError.h"

#include <gtest/gtest.h>

namespace {

TEST(AdoErrorTest, OnlyRefusedLogonHasItsOwnNumber)
{
    // Only state 28000 gets its own number; every other state, the empty one included, shares one
    // number. The state is kept exactly as given.
    const struct {
        const char* sqlState;
        std::uint32_t number;
    } cases[] = {
        {"28000", 0x80040E4DU}, {"42S02", 0x80004005U}, {"08001", 0x80004005U}, {"42000", 0x80004005U},
        {"22001", 0x80004005U}, {"IM002", 0x80004005U}, {"", 0x80004005U},
    };
    for (const auto& c : cases) {
        // The native error and the texts play no part in choosing the number.
        const ado::AdoError error(QString::fromLatin1(c.sqlState), 7, QStringLiteral("text"), QStringLiteral("src"));
        EXPECT_EQ(error.number(), c.number) << c.sqlState;
        EXPECT_EQ(error.sqlState(), QString::fromLatin1(c.sqlState));
    }
}

TEST(AdoErrorTest, IsAHostErrorWithDescriptionAndSource)
{
    try {
        throw ado::AdoError(QStringLiteral("28000"), 18, QStringLiteral("[Driver]Logon refused"),
                            QStringLiteral("provider"));
    } catch (const host::Error& error) {
        EXPECT_EQ(error.number(), ado::AuthenticationFailed);
        EXPECT_EQ(error.description(), QStringLiteral("[Driver]Logon refused"));
        EXPECT_EQ(error.source(), QStringLiteral("provider"));
        EXPECT_STREQ(error.what(), "[Driver]Logon refused");
        // Casting the caught base reference back to AdoError gives access to the native error.
        EXPECT_EQ(dynamic_cast<const ado::AdoError&>(error).nativeError(), 18);
    }
}

TEST(AdoErrorTest, DriverMessagesLoseTheDriverManagersMark)
{
    // The leading "[unixODBC]" is removed only when a further bracketed name other than "[Driver
    // Manager]" follows it. Text with no mark, plain text after the mark, and the empty string
    // come back unchanged.
    const struct {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"[unixODBC][Broadbase][ODBC Broadbase Driver][Broadbase Server]Logon refused",
         "[Broadbase][ODBC Broadbase Driver][Broadbase Server]Logon refused"},
        {"[unixODBC][Driver Manager]Data source name not found", "[unixODBC][Driver Manager]Data source name not found"},
        {"[unixODBC]Its own message", "[unixODBC]Its own message"},
        {"[Broadbase][ODBC Broadbase Driver][Broadbase Server]x", "[Broadbase][ODBC Broadbase Driver][Broadbase Server]x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ado::driverMessageText(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

} // namespace
