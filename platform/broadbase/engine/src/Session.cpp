#include "broadbase/Session.h"

#include "Catalog.h"
#include "CatalogNames.h"
#include "ColumnTypes.h"
#include "Database.h"
#include "Passwords.h"
#include "PendingFiles.h"
#include "Translator.h"
#include "broadbase/OwnerFiles.h"
#include "broadbase/Server.h"
#include "broadbase/ServerError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace broadbase {

namespace {

int timeoutMs(int seconds)
{
    return (seconds > 0 ? seconds : Session::DefaultTimeoutSeconds) * 1000;
}

// One block is a 32nd of a megabyte.
constexpr long long BlockBytes = 1024 * 1024 / 32;

} // namespace

std::filesystem::path storageFile(const std::filesystem::path& folder)
{
    return folder / "broadbase.sqlite";
}

std::unique_ptr<Session> Session::logon(const std::filesystem::path& folder, std::string_view serverName,
                                        std::string_view user, std::string_view password, int timeoutSeconds)
{
    const std::string notReached = "Could not access Broadbase Server " + std::string(serverName);
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_regular_file(storageFile(folder), ec))
        throw ServerError(Failure::ServerNotFound, notReached + ": there is no server in \"" + folder.string() + "\"");

    std::unique_ptr<storage::Database> db;
    std::optional<std::string> hash;
    std::string checked; // the hash the password is verified against
    try {
        db = std::make_unique<storage::Database>(storageFile(folder), false, timeoutMs(timeoutSeconds));
        if (!user.empty())
            hash = storage::catalog::passwordHash(*db, user);
        checked = hash ? *hash : passwords::standIn(storage::catalog::passwordHashes(*db));
    } catch (const ServerError& error) {
        if (error.failure() == Failure::Busy)
            throw;
        throw ServerError(Failure::ServerNotFound,
                          notReached + ": " + error.message().substr(MessagePrefix.size()));
    }
    // An unknown user costs the same work as a known one, so that the time of a refusal does not
    // tell whether the user exists.
    const bool verified = passwords::verify(checked, password);
    if (!hash || !verified)
        throw ServerError(Failure::LogonRefused, "Logon denied: invalid user name or password");

    std::unique_ptr<Session> session(new Session(folder, std::string(user), std::move(db)));
    session->defaultSchema_ = storage::catalog::schemaName(*session->db_, user).value_or("");
    session->db_->setBusyTimeout(timeoutMs(0));
    return session;
}

Session::Session(const std::filesystem::path& folder, std::string user, std::unique_ptr<storage::Database> db)
    : folder_(folder), user_(std::move(user)), db_(std::move(db)),
      pending_(std::make_unique<storage::PendingFiles>(folder)), columns_(std::make_unique<TableColumnCache>())
{
    // Data files of transactions that a crash ended are deleted, as their rollback would have.
    try {
        storage::PendingFiles::cleanUp(folder_, [this](const std::string& path) {
            return storage::catalog::dataFileKnown(*db_, path);
        });
    } catch (const ServerError&) {
        // the next session tries again
    }
}

Session::~Session()
{
    for (Statement* statement : statements_)
        statement->detach();
    if (inTransaction()) {
        try {
            db_->exec("ROLLBACK");
            removeFiles(filesOfTransaction_);
        } catch (const ServerError&) {
            // the storage rolls back what was not committed when the connection closes
        }
    }
}

std::unique_ptr<Statement> Session::prepare(std::string_view text)
{
    return std::unique_ptr<Statement>(new Statement(*this, text));
}

std::unique_ptr<Statement> Session::result(std::vector<ColumnInfo> columns, const std::vector<ResultRow>& rows)
{
    return std::unique_ptr<Statement>(new Statement(*this, std::move(columns), rows));
}

std::vector<std::string> Session::schemas()
{
    std::vector<std::string> names;
    storage::Query query(*db_, "SELECT name FROM bb_schemas ORDER BY name");
    while (query.step())
        names.push_back(query.text(0));
    return names;
}

std::vector<CatalogObject> Session::objects()
{
    std::vector<CatalogObject> objects;
    for (const storage::catalog::StoredObject& stored : storage::catalog::storedObjects(*db_)) {
        const std::size_t dot = stored.storageName.find('.');
        CatalogObject object{stored.storageName.substr(0, dot), stored.storageName.substr(dot + 1),
                             stored.isView ? CatalogObject::View : CatalogObject::Table};
        if (stored.isView && object.schema == "SYSTEM" && sql::dictionaryView(object.name))
            object.kind = CatalogObject::DictionaryView;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::vector<CatalogColumn> Session::columns(const CatalogObject& object)
{
    std::vector<CatalogColumn> columns;
    int ordinal = 0;
    for (storage::catalog::StoredColumn& stored :
         storage::catalog::storedColumns(*db_, sql::storageTableName(object.schema, object.name))) {
        columns.push_back({std::move(stored.name), types::fromDeclaration(types::userDeclaration(stored.declaredType)),
                           !stored.notNull, std::move(stored.defaultValue), ++ordinal});
    }
    return columns;
}

long long Session::execute(std::string_view text)
{
    std::unique_ptr<Statement> statement = prepare(text);
    statement->execute();
    return statement->rowCount();
}

bool Session::inTransaction() const
{
    return sqlite3_get_autocommit(db_->handle()) == 0;
}

void Session::setAutocommit(bool on)
{
    if (on && !autocommit_)
        commit();
    autocommit_ = on;
}

void Session::commit()
{
    if (!inTransaction())
        return;
    db_->exec("COMMIT");
    filesOfTransaction_.clear();
    recordPending();
}

void Session::rollback()
{
    for (Statement* statement : statements_)
        statement->closeCursor();
    if (inTransaction())
        db_->exec("ROLLBACK");
    removeFiles(filesOfTransaction_);
}

void Session::setTimeout(int seconds)
{
    db_->setBusyTimeout(timeoutMs(seconds));
}

void Session::beginIfNeeded(bool writes)
{
    // A transaction the client controls begins with its first statement. One that begins by
    // writing takes the write lock at once, so that it never has to give up half-way because
    // another session wrote in between; one that begins by reading leaves writers free.
    if (autocommit_)
        return;
    if (!inTransaction()) {
        db_->exec(writes ? "BEGIN IMMEDIATE" : "BEGIN");
        clientRead_ = false;
        return;
    }
    // A transaction that has shown the client nothing yet, but holds a snapshot all the same (the
    // server's own look-ups in the catalogue take one), begins anew as a writing one: it then waits
    // for the write lock like any other instead of failing because another session wrote first.
    if (writes && !clientRead_ && sqlite3_txn_state(db_->handle(), "main") != SQLITE_TXN_WRITE) {
        db_->exec("COMMIT");
        db_->exec("BEGIN IMMEDIATE");
    }
}

void Session::noteRead()
{
    if (inTransaction() && sqlite3_txn_state(db_->handle(), "main") != SQLITE_TXN_NONE)
        clientRead_ = true;
}

void Session::afterFailure()
{
    // Some failures of the storage end the whole transaction; its data files go with it.
    if (!inTransaction())
        removeFiles(filesOfTransaction_);
}

void Session::removeFiles(std::vector<MadeFile>& files)
{
    for (const MadeFile& file : files)
        ::unlink(file.first.c_str());
    files.clear();
    try {
        recordPending();
    } catch (const ServerError&) {
        // the list names files that are gone: a clean-up passes over them
    }
}

void Session::recordPending(const MadeFile* making)
{
    std::vector<MadeFile> files = filesOfTransaction_;
    files.insert(files.end(), filesOfStatement_.begin(), filesOfStatement_.end());
    if (making != nullptr)
        files.push_back(*making);
    pending_->record(files);
}

void Session::changeCatalog(const std::function<void()>& work)
{
    const bool own = !inTransaction();
    db_->exec(own ? "BEGIN IMMEDIATE" : "SAVEPOINT bb_statement");
    try {
        work();
        db_->exec(own ? "COMMIT" : "RELEASE bb_statement");
    } catch (...) {
        try {
            db_->exec(own ? "ROLLBACK" : "ROLLBACK TO bb_statement; RELEASE bb_statement");
        } catch (const ServerError&) {
            // the first failure is the one to report
        }
        removeFiles(filesOfStatement_);
        throw;
    }
    if (own)
        filesOfStatement_.clear();
    else
        filesOfTransaction_.insert(filesOfTransaction_.end(), filesOfStatement_.begin(), filesOfStatement_.end());
    filesOfStatement_.clear();
    recordPending();
}

void Session::runServerStatement(const sql::Translation& t)
{
    using sql::StatementKind;
    changeCatalog([&] {
        switch (t.kind) {
        case StatementKind::CreateScript:
            storage::catalog::putScript(*db_, t.schema, t.name, t.body);
            break;
        case StatementKind::DropScript:
            if (!storage::catalog::dropScript(*db_, t.schema, t.name))
                throw ServerError(Failure::ScriptNotFound, "Script " + t.schema + "." + t.name + " does not exist");
            break;
        case StatementKind::AlterTablespace:
            if (t.megabytes < 1)
                throw ServerError(Failure::Syntax, "A data file needs a size of at least 1M");
            addDataFile(t.name, t.path, t.megabytes * 32, t.megabytes * 32);
            break;
        default:
            throw ServerError(Failure::General, "Statement kind not run by the server");
        }
    });
}

void Session::addDataFile(std::string_view tablespace, std::string_view path, long long totalBlocks,
                          long long freeBlocks)
{
    if (!storage::catalog::tablespaceExists(*db_, tablespace))
        throw ServerError(Failure::TablespaceNotFound, "Tablespace " + std::string(tablespace) + " does not exist");
    if (path.empty())
        throw ServerError(Failure::Syntax, "A data file needs a path");
    std::filesystem::path file(path);
    if (file.is_relative())
        file = folder_ / file;
    file = std::filesystem::absolute(file).lexically_normal();
    const std::string name = file.string();
    const MadeFile made{file, totalBlocks * BlockBytes};
    if (storage::catalog::dataFileKnown(*db_, name))
        throw ServerError(Failure::DataFileExists, "Data file " + name + " already exists");
    recordPending(&made); // before the file is made, so that no crash leaves it behind unnoticed

    int fd = files::createOwnerFile(file, O_WRONLY);
    if (fd < 0) {
        const int error = errno;
        recordPending();
        errno = error;
        if (errno == EEXIST)
            throw ServerError(Failure::DataFileExists, "Data file " + name + " already exists");
        throw ServerError(Failure::DataFileNotCreated,
                          "Could not create data file " + name + ": " + std::strerror(errno));
    }
    filesOfStatement_.push_back(made);
    const int sized = ::ftruncate(fd, static_cast<off_t>(made.second));
    const int error = errno;
    ::close(fd);
    if (sized != 0)
        throw ServerError(Failure::DataFileNotCreated,
                          "Could not create data file " + name + ": " + std::strerror(error));
    storage::catalog::addDataFile(*db_, tablespace, name, totalBlocks, freeBlocks);
}

} // namespace broadbase
