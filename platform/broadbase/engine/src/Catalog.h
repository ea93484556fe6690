#pragma once

#include "Database.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broadbase::storage {

// The server's catalogue: schemas, users, tablespaces and their data files, stored scripts, and the
// dictionary views that show them to clients. Names compare without regard to case.
namespace catalog {

// Makes the catalogue of a new server, with the schema SYSTEM that holds the dictionary views.
void create(Database& db);

std::optional<std::string> schemaName(Database& db, std::string_view name);
void addSchema(Database& db, std::string_view name);

std::optional<std::string> passwordHash(Database& db, std::string_view user);
std::vector<std::string> passwordHashes(Database& db);
void addUser(Database& db, std::string_view name, std::string_view hash);

bool tablespaceExists(Database& db, std::string_view name);
void addTablespace(Database& db, std::string_view name);
bool dataFileKnown(Database& db, std::string_view path);
void addDataFile(Database& db, std::string_view tablespace, std::string_view path, long long totalBlocks,
                 long long freeBlocks);

void putScript(Database& db, std::string_view schema, std::string_view name, std::string_view body);
// false when there is no such script
bool dropScript(Database& db, std::string_view schema, std::string_view name);

// Views: the query text as the user wrote it, kept for the server's exports; the storage holds the
// view itself. The table is made on first use, so servers made before views existed need no change.
void putView(Database& db, std::string_view schema, std::string_view name, std::string_view query);
void dropView(Database& db, std::string_view schema, std::string_view name);

struct NamedText {
    std::string name;
    std::string text;
};
// A schema's scripts and views, by name (without regard to case).
std::vector<NamedText> scriptsOf(Database& db, std::string_view schema);
std::vector<NamedText> viewsOf(Database& db, std::string_view schema);

// The clients' tables and views, and the dictionary views, by their storage names (schema.name).
struct StoredObject {
    std::string storageName;
    bool isView = false;
};
std::vector<StoredObject> storedObjects(Database& db);

struct StoredColumn {
    std::string name;
    std::string declaredType; // as the storage holds it
    bool notNull = false;
    std::optional<std::string> defaultValue;
};
std::vector<StoredColumn> storedColumns(Database& db, std::string_view storageName);

} // namespace catalog
} // namespace broadbase::storage
