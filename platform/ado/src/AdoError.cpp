#include "ado/AdoError.h"

namespace ado {

AdoError::AdoError(QString sqlState, int nativeError, QString description, QString source)
    : host::Error(numberForSqlState(sqlState), std::move(description), std::move(source)),
      sqlState_(std::move(sqlState)), nativeError_(nativeError)
{
}

std::uint32_t AdoError::numberForSqlState(const QString& sqlState)
{
    // 28000 is "invalid authorization specification": a wrong user or password.
    return sqlState == QLatin1String("28000") ? AuthenticationFailed : GenericFailure;
}

} // namespace ado
