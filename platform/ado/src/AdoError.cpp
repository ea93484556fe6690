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

QString driverMessageText(const QString& message)
{
    static const QString mark = QStringLiteral("[unixODBC]");
    // The manager's own messages ("[unixODBC][Driver Manager]...") stay as they are.
    const QString rest = message.mid(mark.size());
    if (message.startsWith(mark) && rest.startsWith(QLatin1Char('[')) &&
        !rest.startsWith(QLatin1String("[Driver Manager]")))
        return rest;
    return message;
}

} // namespace ado
