#include "Document.h"

#include "DocumentLoader.h"
#include "Nodes.h"

#include "host/NativeNames.h"

#include <utility>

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
    if (::stat(host::encodeNativeName(doc.filePath()).constData(), &info) != 0)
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

DatabaseDocument& DatabaseDocument::currentReading(const QString& source)
{
    const FileStamp stamp = stampOf(filePath_);
    if (stamp.size >= 0 && stamp == loadedStamp) {
        readStates(source);
        return latest();
    }
    if (failedReading_ && stamp == failedStamp_)
        throw OlapError(failedReading_->code(), failedReading_->description(), source);
    try {
        const QByteArray bytes = readDocumentFile(filePath_, source);
        if (bytes != loadedBytes) {
            auto fresh = buildDocument(filePath_, parseDocument(filePath_, bytes, source), source);
            // The new reading takes up the whole journal; this object then reads on from where it
            // ended, for both readings.
            fresh->readStates(source);
            for (ProcessInfo* info : std::as_const(processables_)) {
                if (const ProcessInfo* other = fresh->processable(info->key)) {
                    info->state = other->state;
                    info->lastProcessed = other->lastProcessed;
                    info->error = other->error;
                }
            }
            journal_ = fresh->journal_;
            loadedBytes = bytes;
            newer_ = std::move(fresh);
        }
        loadedStamp = stamp;
        failedReading_.reset();
    } catch (const OlapError& error) {
        failedReading_ = error;
        failedStamp_ = stamp;
        throw;
    }
    readStates(source);
    return latest();
}

DatabaseDocument& DatabaseDocument::latest()
{
    return newer_ ? *newer_ : *this;
}

void DatabaseDocument::readStates(const QString& source)
{
    journal_.readNew([this](const StateRecord& record) { apply(record); }, source);
}

void DatabaseDocument::apply(const StateRecord& record)
{
    // Objects that the document no longer holds are passed over.
    for (const QString& key : record.keys) {
        for (DatabaseDocument* reading : {this, newer_.get()}) {
            if (ProcessInfo* info = reading ? reading->processables_.value(key) : nullptr) {
                info->state = record.state;
                info->lastProcessed = record.lastProcessed;
            }
        }
    }
}

void DatabaseDocument::refreshStates(const QString& source)
{
    if (statesPasses_ > 0 && lookedInPass_)
        return;
    currentReading(source);
    lookedInPass_ = statesPasses_ > 0;
}

void DatabaseDocument::beginStatesPass()
{
    if (statesPasses_++ == 0)
        lookedInPass_ = false;
}

void DatabaseDocument::endStatesPass()
{
    --statesPasses_;
}

void DatabaseDocument::recordProcessed(const std::vector<ProcessInfo*>& processed, const QDateTime& now,
                                       const QString& source)
{
    StateRecord record{1, now, {}};
    for (const ProcessInfo* info : processed)
        record.keys.append(info->key);
    const mode_t permissions = journalPermissions(*this);
    journal_.append(record, permissions, source);
    apply(record);
    if (rewriteFailed_ || !journal_.wantsRewrite())
        return;
    // The latest state of every object that the journal names and the document still holds.
    const DatabaseDocument& current = latest();
    std::vector<StateRecord> latest;
    for (const QString& key : journal_.keys())
        if (const ProcessInfo* info = current.processable(key))
            latest.push_back({info->state, info->lastProcessed, {key}});
    // The processing is on disk by now: a journal that cannot be written anew stays as it is, longer
    // than it need be, and is written anew by a later connection.
    // A journal of another user's grows on until someone who may replace it processes.
    try {
        if (!journal_.rewrite(latest, permissions, source))
            rewriteFailed_ = true;
    } catch (const OlapError& error) {
        rewriteFailed_ = true;
        warnings_.emplace_back(error.code(),
                               QStringLiteral("The processing was recorded, but its journal could not be "
                                              "compacted (this is tried again at the next connection): %1")
                                   .arg(error.description()),
                               error.source());
    }
}

std::vector<OlapError> DatabaseDocument::takeWarnings()
{
    return std::exchange(warnings_, {});
}

} // namespace olap::detail
