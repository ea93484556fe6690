#pragma once

#include "Document.h"
#include "DocumentReader.h"

#include <memory>

namespace olap::detail {

// Parses the bytes of a database document; raises DocumentMalformed with the parser's position.
Json parseDocument(const QString& filePath, const QByteArray& bytes, const QString& source);

// Builds the objects of a database from its parsed document, checking it whole.
std::shared_ptr<DatabaseDocument> buildDocument(const QString& filePath, const Json& root, const QString& source);

// Reads, parses and builds, and takes up the processing states written since the document was
// made; the result remembers the bytes it was read from.
std::shared_ptr<DatabaseDocument> loadDocument(const QString& filePath, const QString& source);

// The keys under which processing states are kept and matched between readings.
QString dimensionKey(const QString& dimensionName);
QString cubeKey(const QString& cubeName);
QString partitionKey(const QString& cubeName, const QString& partitionName);

} // namespace olap::detail
