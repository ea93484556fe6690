#include "Document.h"

#include "DocumentLoader.h"
#include "Nodes.h"
#include "RepositoryFiles.h"

namespace olap::detail {

DatabaseDocument::DatabaseDocument(QString filePath) : filePath_(std::move(filePath)) {}

DatabaseDocument::~DatabaseDocument() = default;

void DatabaseDocument::addProcessable(ProcessInfo* info)
{
    processables_.insert(info->key, info);
}

void DatabaseDocument::refreshStates(const QString& source)
{
    const QByteArray bytes = readDocumentFile(filePath_, source);
    if (bytes == loadedBytes)
        return;
    auto fresh = buildDocument(filePath_, parseDocument(filePath_, bytes, source), source);
    fresh->loadedBytes = bytes;
    adoptStates(*fresh);
}

void DatabaseDocument::adoptStates(const DatabaseDocument& fresh)
{
    for (ProcessInfo* info : std::as_const(processables_)) {
        if (const ProcessInfo* other = fresh.processable(info->key)) {
            info->state = other->state;
            info->lastProcessed = other->lastProcessed;
            info->error = other->error;
        }
    }
    loadedBytes = fresh.loadedBytes;
}

} // namespace olap::detail
