#pragma once

#include "broadbase/Session.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace broadbase {

// How much work a password hash costs. Interactive is for real servers; Minimal (still Argon2id)
// keeps throw-away test servers quick to log on to.
enum class PasswordCost { Interactive, Minimal };

// A server is a folder that holds this SQLite file (and the file's write-ahead log while in use).
std::filesystem::path storageFile(const std::filesystem::path& folder);

// Administration of a server folder by its owner (the admin tool and tests): no logon, the files
// themselves are the credential.
class Server {
public:
    // Makes a new server in folder (created when missing); an error when it holds one already.
    static void create(const std::filesystem::path& folder);
    // Opens the server in folder; ServerNotFound when there is none.
    explicit Server(const std::filesystem::path& folder);
    ~Server();

    void addUser(std::string_view name, std::string_view password, PasswordCost cost = PasswordCost::Interactive);
    void createSchema(std::string_view name);
    void createTablespace(std::string_view name);
    // Creates the data file at path (relative paths lie in the server folder) and records it with
    // its size in blocks (32 blocks make a megabyte) and the blocks still free.
    void addDataFile(std::string_view tablespace, std::string_view path, long long totalBlocks, long long freeBlocks);
    // A session of the owner, whose names without a schema mean the schema SYSTEM.
    Session& session() { return *session_; }

private:
    std::unique_ptr<Session> session_;
};

} // namespace broadbase
