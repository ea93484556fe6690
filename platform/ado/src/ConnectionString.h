#pragma once

#include <QString>

namespace ado::detail {

// The value of one entry ("key=value", entries separated by ";") of an ADO connection string. Keys
// compare without regard to case and blanks around keys and values do not count; a value may stand
// in double or single quotes and then hold ";". Gives a null QString when the key is absent.
QString connectionStringValue(const QString& connectionString, const QString& key);

} // namespace ado::detail
