/*
 * Makes a new server folder and runs administrative changes on an existing one. create refuses a
 * folder whose storage file exists, restricts the folder, makes the storage file private, then
 * builds the catalogue in one immediate transaction. The constructor opens the storage as a SYSTEM
 * session. Each adding method checks its input first, then checks for a duplicate and adds inside
 * changeCatalog, so a throw rolls the change back.
 */
#include "broadbase/Server.h"

#include "Catalog.h"
#include "Database.h"
#include "Passwords.h"
#include "broadbase/OwnerFiles.h"
#include "broadbase/ServerError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace broadbase {

namespace {

// Names of schemas, tablespaces and users: a dot would make a storage name ambiguous, and a quote
// or a control character has no place in a name that scripts and files carry.
void checkName(std::string_view kind, std::string_view name)
{
    // Sizes count bytes; as c is unsigned, bytes of 0x80 and above pass. For example "A.B", "" and
    // a 129-byte name are refused.
    bool valid = !name.empty() && name.size() <= 128;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '.' || c == '"' || c == '\'')
            valid = false;
    }
    if (!valid)
        throw ServerError(Failure::Syntax, "Invalid " + std::string(kind) + " name: \"" + std::string(name) + "\"");
}

} // namespace

void Server::create(const std::filesystem::path& folder)
{
    std::error_code ec;
    // A file system error only sets ec and counts as no file, so creation goes on and succeeds or
    // fails below.
    if (std::filesystem::exists(storageFile(folder), ec))
        throw ServerError(Failure::General, "A Broadbase server exists already in " + folder.string());
    files::makeOwnerFolders(folder);
    files::restrictToOwner(folder); // an empty folder that was there becomes the server's
    // SQLite gives the files it makes beside the storage (write-ahead log, shared memory) the
    // storage file's own mode, so the storage file is made private before SQLite sees it.
    const int fd = files::createOwnerFile(storageFile(folder), O_WRONLY);
    if (fd < 0) {
        // A file that appears after the check above gets the same message.
        if (errno == EEXIST)
            throw ServerError(Failure::General, "A Broadbase server exists already in " + folder.string());
        throw ServerError(Failure::General,
                          "Could not create " + storageFile(folder).string() + ": " + std::strerror(errno));
    }
    ::close(fd);
    storage::Database db(storageFile(folder), true, Session::DefaultTimeoutSeconds * 1000);
    db.exec("PRAGMA journal_mode = WAL");
    // BEGIN IMMEDIATE takes the write lock before the catalogue's tables are made; the journal
    // mode is set before that transaction.
    db.exec("BEGIN IMMEDIATE");
    storage::catalog::create(db);
    db.exec("COMMIT");
}

Server::Server(const std::filesystem::path& folder)
{
    std::error_code ec;
    // A missing path, a folder or an entry that cannot be examined all give ServerNotFound.
    if (!std::filesystem::is_regular_file(storageFile(folder), ec))
        throw ServerError(Failure::ServerNotFound, "There is no Broadbase server in " + folder.string());
    auto db = std::make_unique<storage::Database>(storageFile(folder), false, Session::DefaultTimeoutSeconds * 1000);
    session_.reset(new Session(folder, "SYSTEM", std::move(db)));
    session_->defaultSchema_ = "SYSTEM";
}

Server::~Server() = default;

void Server::addUser(std::string_view name, std::string_view password, PasswordCost cost)
{
    checkName("user", name);
    if (password.empty())
        throw ServerError(Failure::Syntax, "A user needs a password");
    // The hash is computed before the catalogue transaction begins, so the costly work holds no
    // write lock.
    const std::string hash = passwords::hash(password, cost);
    session_->changeCatalog([&] {
        // The duplicate check and the insert run in the same transaction, and a throw from either
        // undoes both.
        if (storage::catalog::passwordHash(session_->db(), name))
            throw ServerError(Failure::General, "User " + std::string(name) + " exists already");
        storage::catalog::addUser(session_->db(), name, hash);
    });
}

void Server::createSchema(std::string_view name)
{
    checkName("schema", name);
    session_->changeCatalog([&] {
        if (storage::catalog::schemaName(session_->db(), name))
            throw ServerError(Failure::General, "Schema " + std::string(name) + " exists already");
        storage::catalog::addSchema(session_->db(), name);
    });
}

void Server::createTablespace(std::string_view name)
{
    checkName("tablespace", name);
    session_->changeCatalog([&] {
        if (storage::catalog::tablespaceExists(session_->db(), name))
            throw ServerError(Failure::General, "Tablespace " + std::string(name) + " exists already");
        storage::catalog::addTablespace(session_->db(), name);
    });
}

void Server::addDataFile(std::string_view tablespace, std::string_view path, long long totalBlocks,
                         long long freeBlocks)
{
    // With 32 blocks to a megabyte, 32 total with 0 to 32 free passes, while 0 total or 33 free of
    // 32 is refused. The tablespace and path are checked by Session::addDataFile inside the
    // transaction.
    if (totalBlocks < 1 || freeBlocks < 0 || freeBlocks > totalBlocks)
        throw ServerError(Failure::Syntax, "A data file needs at least one block, and no more free blocks than blocks");
    session_->changeCatalog([&] { session_->addDataFile(tablespace, path, totalBlocks, freeBlocks); });
}

} // namespace broadbase
