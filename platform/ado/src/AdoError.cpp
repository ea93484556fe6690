#include "ado/AdoError.h"

#include "ado/DriverManagerMark.h"

#include <string_view>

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
    // The mark and what decides about it are ASCII: as many characters as bytes of its UTF-8 form.
    const QByteArray text = message.toUtf8();
    const std::size_t mark = driverManagerMarkLength(std::string_view(text.constData(), std::size_t(text.size())));
    return message.mid(qsizetype(mark));
}

} // namespace ado
