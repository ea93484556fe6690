#pragma once

#include "host/Error.h"

#include <QString>
#include <cstdint>

namespace ado {

// Error numbers that callers test for, as the data provider reports them.
inline constexpr std::uint32_t AuthenticationFailed = 0x80040E4D; // the server refused the logon
inline constexpr std::uint32_t GenericFailure = 0x80004005;       // any other failure

// The one error of the data access layer. Besides number, description and source it carries what the
// driver said: the SQLSTATE (empty when the layer itself raised the error) and the driver's native
// error code. The description is the driver's message text, unchanged.
class AdoError : public host::Error {
public:
    AdoError(QString sqlState, int nativeError, QString description, QString source);

    const QString& sqlState() const noexcept { return sqlState_; }
    int nativeError() const noexcept { return nativeError_; }

    // The number a failure with this SQLSTATE carries: only a refused logon has its own number.
    static std::uint32_t numberForSqlState(const QString& sqlState);

private:
    QString sqlState_;
    int nativeError_;
};

// The driver's message as the driver wrote it: unixODBC puts its own mark "[unixODBC]" before a
// driver's message when a logon fails, which would hide the server's "[Broadbase]..." start. The
// manager's own messages keep their mark (the rule: DriverManagerMark.h).
QString driverMessageText(const QString& message);

} // namespace ado
