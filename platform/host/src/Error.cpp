/*
 * Holds an error number, a description and a source, with the description's UTF-8 bytes built
 * once.
 */
#include "host/Error.h"

namespace host {

Error::Error(std::uint32_t number, QString description, QString source)
    : number_(number), description_(std::move(description)), source_(std::move(source)),
      utf8_(description_.toUtf8())
{
}

} // namespace host
