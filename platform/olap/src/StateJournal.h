#pragma once

#include "RepositoryFiles.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace olap::detail {

// What one processing set: the same state and time for every object it processed (a cube with its
// private dimensions and partitions). Objects are named by their processing keys.
struct StateRecord {
    int state = 0;
    QDateTime lastProcessed; // UTC
    QStringList keys;
};

// The processing states written since a database document was made: a journal beside the document,
// "<document>.states", one line per processing. Processing appends its line, so that it writes a
// bounded amount whatever the size of the database; readers take only the lines added since they
// last looked. A line counts once its line end is on disk, so a write cut short by a crash leaves
// no part of itself behind. Writers hold the document's lock; readers need none.
class StateJournal {
public:
    explicit StateJournal(QString path);

    const QString& path() const { return path_; }

    // Hands the records added since the last reading to apply, in order; all of them when this is
    // the first reading or the journal was replaced meanwhile. The journal is only looked at (its
    // file, size and times), and opened only when it changed since it was last read. Raises
    // DocumentMalformed for a line that is not a record.
    //
    // The file read is kept open while its position is kept: a file is known by its device and
    // inode, and a file system hands the number of a removed file to the next one it makes (the
    // journal written anew after the next compaction, say). A number whose file is held open is not
    // free, so the journal at the path is the one read exactly when its number is that of the held
    // file.
    void readNew(const std::function<void(const StateRecord&)>& apply, const QString& source);

    // Adds a record after everything read so far; readNew must have read the journal to its end
    // under the same lock. `permissions` are given to a journal that this call creates. Raises
    // RepositoryWriteFailed.
    void append(const StateRecord& record, mode_t permissions, const QString& source);

    // Whether the journal holds so many superseded records that it should be written anew.
    bool wantsRewrite() const;
    // The processing keys that the journal names.
    const QSet<QString>& keys() const { return keys_; }
    // Replaces the journal by one holding just these records, as one step. False, with the journal
    // as it was, when only its owner may replace it: readers keep it open and read on from their
    // place, so it is never written anew where it is.
    bool rewrite(const std::vector<StateRecord>& records, mode_t permissions, const QString& source);

private:
    struct HeldFile;
    // Reading starts again at the start of `file` (none: there is no journal).
    void startOver(std::shared_ptr<const HeldFile> file);
    // Whether the file is the journal file read last (not one written anew since).
    bool isSeenFile(const struct ::stat& info) const;
    void count(const StateRecord& record);

    QString path_;
    // The journal file that offset_ is a position in, open; shared by the copies of this object.
    std::shared_ptr<const HeldFile> held_;
    off_t offset_ = 0;   // the end of the last whole line read
    qint64 lines_ = 0;   // whole lines read, for the messages
    qint64 entries_ = 0; // object entries of those lines
    QSet<QString> keys_;
    // The journal as it was when it was last read to its end; an empty stamp when there was none.
    // Nothing before the first reading, and after the journal was written anew.
    std::optional<FileStamp> readStamp_;
};

} // namespace olap::detail
