#include "StateJournal.h"

#include "DocumentReader.h"
#include "RepositoryFiles.h"
#include "olap/OlapError.h"

#include "host/NativeNames.h"
#include "host/SystemError.h"
#include "host/WriteAll.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace olap::detail {

namespace {

using Line = nlohmann::ordered_json;

QString journalWhat()
{
    return QStringLiteral("OLAP process states");
}

// A processing key is its parts (kind, names) joined by line ends; names hold no control
// characters, so the parts come back unchanged.
QByteArray lineOf(const StateRecord& record)
{
    Line objects = Line::array();
    for (const QString& key : record.keys) {
        Line parts = Line::array();
        for (const QString& part : key.split(QLatin1Char('\n')))
            parts.push_back(part.toStdString());
        objects.push_back(std::move(parts));
    }
    Line line;
    line["processState"] = record.state;
    line["lastProcessed"] = record.lastProcessed.toUTC().toString(Qt::ISODate).toStdString();
    line["objects"] = std::move(objects);
    return QByteArray::fromStdString(line.dump()) + '\n';
}

// The record of one whole line; the problem in `problem` when the line is not one.
bool readRecord(const char* begin, const char* end, StateRecord& record, QString& problem)
{
    Line line;
    try {
        line = Line::parse(begin, end);
    } catch (const Line::parse_error&) {
        problem = QStringLiteral("it is not JSON");
        return false;
    } catch (const Line::exception& e) {
        problem = QStringLiteral("it is not JSON: %1").arg(jsonFaultText(e, begin, end, true));
        return false;
    }
    if (!line.is_object() || line.size() != 3 || !line.contains("processState") || !line.contains("lastProcessed")
        || !line.contains("objects")) {
        problem = QStringLiteral("it must be an object of \"processState\", \"lastProcessed\" and \"objects\"");
        return false;
    }
    const Line& state = line["processState"];
    if (!state.is_number_integer() || state.get<std::int64_t>() < 0 || state.get<std::int64_t>() > INT32_MAX) {
        problem = QStringLiteral("\"processState\" must be a whole number from 0 to 2147483647");
        return false;
    }
    record.state = state.get<int>();
    const Line& time = line["lastProcessed"];
    record.lastProcessed = time.is_string()
        ? QDateTime::fromString(QString::fromStdString(time.get<std::string>()), Qt::ISODate).toUTC()
        : QDateTime();
    if (!record.lastProcessed.isValid()) {
        problem = QStringLiteral("\"lastProcessed\" must be a date and time such as 2024-03-31T18:45:00Z");
        return false;
    }
    const Line& objects = line["objects"];
    record.keys.clear();
    bool ok = objects.is_array();
    for (const Line& object : ok ? objects : Line::array()) {
        QStringList parts;
        ok = object.is_array() && !object.empty();
        for (const Line& part : ok ? object : Line::array()) {
            ok = ok && part.is_string();
            if (ok)
                parts.append(QString::fromStdString(part.get<std::string>()));
        }
        if (!ok)
            break;
        record.keys.append(parts.join(QLatin1Char('\n')));
    }
    if (!ok)
        problem = QStringLiteral("\"objects\" must be a list of lists of names");
    return ok;
}

bool recordOf(const char* begin, const char* end, StateRecord& record, QString& problem)
{
    // Every value is checked before it is taken; should the library still object, the line is
    // what the fault lies in.
    try {
        return readRecord(begin, end, record, problem);
    } catch (const Line::exception& e) {
        problem = jsonFaultText(e, nullptr, nullptr);
        return false;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over: this object no longer closes it.
    int release() { return std::exchange(fd_, -1); }
    // Closes now, so that a failure to close is seen.
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

} // namespace

// A journal file, open for as long as a reader keeps a position in it.
struct StateJournal::HeldFile {
    HeldFile(int fd, const struct ::stat& info) : fd(fd), device(info.st_dev), inode(info.st_ino) {}
    ~HeldFile() { ::close(fd); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    const int fd;
    const dev_t device;
    const ino_t inode;
};

StateJournal::StateJournal(QString path) : path_(std::move(path)) {}

void StateJournal::startOver(std::shared_ptr<const HeldFile> file)
{
    held_ = std::move(file);
    offset_ = 0;
    lines_ = 0;
    entries_ = 0;
    keys_.clear();
    readStamp_.reset();
}

bool StateJournal::isSeenFile(const struct ::stat& info) const
{
    return held_ && info.st_dev == held_->device && info.st_ino == held_->inode;
}

void StateJournal::count(const StateRecord& record)
{
    ++lines_;
    entries_ += record.keys.size();
    for (const QString& key : record.keys)
        keys_.insert(key);
}

void StateJournal::readNew(const std::function<void(const StateRecord&)>& apply, const QString& source)
{
    const auto unreadable = [&](int error) {
        throw OlapError(ErrorCode::DocumentUnreadable,
                        QStringLiteral("Cannot read the OLAP process states '%1': %2.")
                            .arg(path_, host::systemCallErrorText(error)),
                        source);
    };
    const QByteArray path = host::encodeNativeName(path_);
    struct stat info {};
    const bool found = ::stat(path.constData(), &info) == 0;
    if ((found || errno == ENOENT) && readStamp_ && *readStamp_ == (found ? stampOf(info) : FileStamp{}))
        return;
    // The journal read last is read on from where it was left; any other file from its start.
    if (!found || !isSeenFile(info)) {
        const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            if (errno != ENOENT)
                unreadable(errno);
            // No processing since the document was made: its own states hold.
            startOver(nullptr);
            readStamp_ = FileStamp{};
            return;
        }
        Descriptor fd(descriptor);
        if (::fstat(fd.get(), &info) != 0)
            unreadable(errno);
        if (!isSeenFile(info))
            startOver(std::make_shared<const HeldFile>(fd.release(), info));
    }
    if (::fstat(held_->fd, &info) != 0)
        unreadable(errno);
    const FileStamp opened = stampOf(info);
    // A journal cut shorter than what was read (written anew in place) is read from its start.
    if (info.st_size < offset_)
        startOver(held_);
    if (info.st_size == offset_) {
        readStamp_ = opened;
        return;
    }

    QByteArray bytes(qsizetype(info.st_size - offset_), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(held_->fd, bytes.data() + got, size_t(bytes.size() - got), offset_ + got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            unreadable(errno);
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // Only whole lines count: a line without its end is still being written, or was cut short.
    const char* data = bytes.constData();
    qsizetype start = 0;
    StateRecord record;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n', start)) {
        QString problem;
        if (!recordOf(data + start, data + end, record, problem))
            throw OlapError(ErrorCode::DocumentMalformed,
                            QStringLiteral("OLAP process states '%1': line %2 is not a record of processing: %3.")
                                .arg(path_)
                                .arg(lines_ + 1)
                                .arg(problem),
                            source);
        count(record);
        offset_ += end + 1 - start;
        start = end + 1;
        apply(record);
    }
    // What was added after the file was examined is newer than this stamp: it is read next time.
    readStamp_ = opened;
}

void StateJournal::append(const StateRecord& record, mode_t permissions, const QString& source)
{
    const QByteArray line = lineOf(record);
    const auto failed = [&](const char* step) {
        writeFailed(journalWhat(), path_, QString::fromLatin1(step), errno, source);
    };
    Descriptor fd(::open(host::encodeNativeName(path_).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        failed("cannot open it");
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failed("cannot examine it");
    const bool created = info.st_size == 0;
    if (created && ::fchmod(fd.get(), permissions) != 0)
        failed("cannot give it its permissions");
    // A journal made here is read on from its start: it is held as the file read.
    if (created && !isSeenFile(info)) {
        const int held = ::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0);
        if (held < 0)
            failed("cannot keep it open");
        startOver(std::make_shared<const HeldFile>(held, info));
    }
    // What lies past the last whole line read is what a crash left of a line: it never counted,
    // and the new line must not be joined to it. A whole line there would be one this program has
    // not read, which the lock rules out; it is kept and nothing is added.
    if (info.st_size > offset_) {
        const bool sameFile = isSeenFile(info);
        QByteArray tail(qsizetype(info.st_size - offset_), '\n');
        if (!sameFile || ::pread(fd.get(), tail.data(), size_t(tail.size()), offset_) != tail.size()
            || tail.contains('\n')) {
            errno = EBUSY;
            failed("it was changed by another program that did not hold the lock");
        }
        if (::ftruncate(fd.get(), offset_) != 0)
            failed("cannot cut off an unfinished line");
    }
    if (!host::writeAll(fd.get(), line.constData(), std::size_t(line.size())))
        failed("cannot add a line");
    if (::fsync(fd.get()) != 0)
        failed("cannot flush it");
    if (fd.close() != 0)
        failed("cannot close it");
    if (created)
        syncFolderOf(path_);
    count(record);
    offset_ += line.size();
}

bool StateJournal::wantsRewrite() const
{
    // Rewriting costs a line per object named; it waits until at least as many lines were added
    // since, so that processing still writes a bounded amount per object on average.
    return entries_ > 2 * qint64(keys_.size()) + 64;
}

bool StateJournal::rewrite(const std::vector<StateRecord>& records, mode_t permissions, const QString& source)
{
    QByteArray bytes;
    for (const StateRecord& record : records)
        bytes += lineOf(record);
    if (!replaceFile(journalWhat(), path_, bytes, permissions, source))
        return false;
    // The new journal is held as the file read. Under the lock no one else replaces it meanwhile;
    // should it not open, the next reading reads it from its start.
    Descriptor fd(::open(host::encodeNativeName(path_).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || info.st_size != bytes.size()) {
        startOver(nullptr);
        return true;
    }
    startOver(std::make_shared<const HeldFile>(fd.release(), info));
    for (const StateRecord& record : records)
        count(record);
    offset_ = bytes.size();
    return true;
}

} // namespace olap::detail
