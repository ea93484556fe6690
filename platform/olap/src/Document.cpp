#include "Document.h"

#include "DocumentLoader.h"
#include "Nodes.h"

#include <QFile>

namespace olap::detail {

namespace {

// The journal of a document's processing states lies beside it.
QString journalPath(const QString& documentPath)
{
    return documentPath + QLatin1String(".states");
}

// The journal gets the document's permissions, so that whoever may process the one may process
// with the other; no one executes either.
mode_t journalPermissions(const DatabaseDocument& doc)
{
    struct stat info {};
    if (::stat(QFile::encodeName(doc.filePath()).constData(), &info) != 0)
        return 0644;
    return info.st_mode & 0666;
}

} // namespace

DatabaseDocument::DatabaseDocument(QString filePath) : filePath_(std::move(filePath)), journal_(journalPath(filePath_))
{
}

DatabaseDocument::~DatabaseDocument() = default;

void DatabaseDocument::addProcessable(ProcessInfo* info)
{
    processables_.insert(info->key, info);
}

std::shared_ptr<DatabaseDocument> DatabaseDocument::changedReading(const QString& source)
{
    const FileStamp stamp = stampOf(filePath_);
    if (stamp == loadedStamp && stamp.size >= 0)
        return nullptr;
    const QByteArray bytes = readDocumentFile(filePath_, source);
    if (bytes == loadedBytes) {
        loadedStamp = stamp;
        return nullptr;
    }
    auto fresh = buildDocument(filePath_, parseDocument(filePath_, bytes, source), source);
    fresh->loadedBytes = bytes;
    fresh->loadedStamp = stamp;
    return fresh;
}

void DatabaseDocument::readStates(const QString& source)
{
    journal_.readNew(
        [this](const StateRecord& record) {
            // Objects that the document no longer holds are passed over.
            for (const QString& key : record.keys) {
                if (ProcessInfo* info = processables_.value(key)) {
                    info->state = record.state;
                    info->lastProcessed = record.lastProcessed;
                }
            }
        },
        source);
}

void DatabaseDocument::refreshStates(const QString& source)
{
    if (auto fresh = changedReading(source)) {
        fresh->readStates(source);
        adoptStates(*fresh);
    } else {
        readStates(source);
    }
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
    loadedStamp = fresh.loadedStamp;
    journal_ = fresh.journal_;
}

void DatabaseDocument::recordProcessed(const std::vector<ProcessInfo*>& processed, const QDateTime& now,
                                       const QString& source)
{
    StateRecord record{1, now, {}};
    for (const ProcessInfo* info : processed)
        record.keys.append(info->key);
    const mode_t permissions = journalPermissions(*this);
    journal_.append(record, permissions, source);
    for (ProcessInfo* info : processed) {
        info->state = record.state;
        info->lastProcessed = now;
    }
    if (!journal_.wantsRewrite())
        return;
    // The latest state of every object that the journal names and the document still holds.
    std::vector<StateRecord> latest;
    for (const QString& key : journal_.keys())
        if (const ProcessInfo* info = processables_.value(key))
            latest.push_back({info->state, info->lastProcessed, {key}});
    journal_.rewrite(latest, permissions, source);
}

} // namespace olap::detail
