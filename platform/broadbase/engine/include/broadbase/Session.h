#pragma once

#include "broadbase/Statement.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace broadbase {

struct TableColumnCache;

namespace storage {
class Database;
class PendingFiles;
}
namespace sql {
struct Translation;
}

// A table or view as the catalogue shows it to clients.
struct CatalogObject {
    enum Kind { Table, View, DictionaryView };
    std::string schema;
    std::string name;
    Kind kind = Table;
};

// A column of a table or view, numbered from 1.
struct CatalogColumn {
    std::string name;
    ColumnType type;
    bool nullable = true;
    std::optional<std::string> defaultValue; // as declared
    int ordinal = 0;
};

// One logged-on user's connection to a server folder: statements, and transactions that are
// committed after every statement (the default) or by the client.
class Session {
public:
    // Waiting time for another session's lock when the client sets none.
    static constexpr int DefaultTimeoutSeconds = 30;

    // Logs on to the server in folder. serverName names the server in messages. Throws ServerError:
    // ServerNotFound when the folder holds no server, LogonRefused for a wrong user or password,
    // Busy when the server stays locked longer than timeoutSeconds (0: the default).
    static std::unique_ptr<Session> logon(const std::filesystem::path& folder, std::string_view serverName,
                                          std::string_view user, std::string_view password, int timeoutSeconds);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& user() const { return user_; }
    const std::filesystem::path& folder() const { return folder_; }

    std::unique_ptr<Statement> prepare(std::string_view text);
    // A query whose result is the given rows with the given columns, ready to execute.
    std::unique_ptr<Statement> result(std::vector<ColumnInfo> columns, const std::vector<ResultRow>& rows);

    // The catalogue: schemas, every table and view (the dictionary views among them), and the
    // columns of one of them.
    std::vector<std::string> schemas();
    std::vector<CatalogObject> objects();
    std::vector<CatalogColumn> columns(const CatalogObject& object);
    // Prepares and runs a statement that returns no rows; returns the rows changed.
    long long execute(std::string_view text);

    bool autocommit() const { return autocommit_; }
    // Turning autocommit on commits an open transaction.
    void setAutocommit(bool on);
    bool inTransaction() const;
    void commit();
    // Rolls back and closes every open cursor of the session.
    void rollback();
    // How long a statement waits for another session's lock (0: the default).
    void setTimeout(int seconds);

private:
    friend class Statement;
    friend class Server;
    Session(const std::filesystem::path& folder, std::string user, std::unique_ptr<storage::Database> db);

    storage::Database& db() { return *db_; }
    void beginIfNeeded(bool writes);
    // A client's query ran in the open transaction: if it took a snapshot of the data, the client
    // has seen that state, and the transaction must keep it.
    void noteRead();
    void afterFailure();
    void runServerStatement(const sql::Translation& translation);
    // Runs work that changes the catalogue as one unit: inside the client's transaction when one
    // is open, else in a transaction of its own.
    void changeCatalog(const std::function<void()>& work);
    void addDataFile(std::string_view tablespace, std::string_view path, long long totalBlocks,
                     long long freeBlocks);
    // A data file made by the session: its path and size.
    using MadeFile = std::pair<std::filesystem::path, long long>;
    void removeFiles(std::vector<MadeFile>& files);
    // Writes down the data files not yet committed (and, when given, the one about to be made).
    void recordPending(const MadeFile* making = nullptr);

    std::filesystem::path folder_;
    std::string user_;
    std::string defaultSchema_; // where names without a schema lie: the user's own schema
    std::unique_ptr<storage::Database> db_;
    bool autocommit_ = true;
    bool clientRead_ = false; // the open transaction has shown the client data of its snapshot
    std::set<Statement*> statements_;
    std::vector<MadeFile> filesOfTransaction_; // data files to remove on rollback
    std::vector<MadeFile> filesOfStatement_;   // data files to remove when the statement fails
    std::unique_ptr<storage::PendingFiles> pending_;
    std::unique_ptr<TableColumnCache> columns_; // what the translator read of tables' columns
};

} // namespace broadbase
