/*
 * Keeps the server's own records in bb_ tables of the SQLite storage: schemas, users with password
 * hashes, tablespaces, data files, scripts and view texts. Each function runs one or two
 * statements with bound parameters and reads the rows back in place. Names compare through COLLATE
 * NOCASE, so a lookup finds a row whatever the case of its letters. The bb_views table is not part
 * of the first definition: putView makes it when needed, and the other view functions check for it
 * before reading. storedObjects and storedColumns read SQLite's own schema to find the tables and
 * views that clients made.
 */
#include "Catalog.h"

namespace broadbase::storage::catalog {

namespace {

// The declared types of the views' columns are what clients see when they describe a result.
constexpr const char* CatalogDefinition = R"sql(
CREATE TABLE bb_server (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO bb_server VALUES ('format', '1');
CREATE TABLE bb_schemas (name VARCHAR(128) NOT NULL PRIMARY KEY COLLATE NOCASE);
CREATE TABLE bb_users (name VARCHAR(128) NOT NULL PRIMARY KEY COLLATE NOCASE,
                       password_hash TEXT NOT NULL);
CREATE TABLE bb_tablespaces (name VARCHAR(128) NOT NULL PRIMARY KEY COLLATE NOCASE);
CREATE TABLE bb_data_files (id INTEGER PRIMARY KEY,
                            file_name VARCHAR(1024) NOT NULL UNIQUE,
                            tablespace_name VARCHAR(128) NOT NULL COLLATE NOCASE,
                            total_blocks INTEGER NOT NULL,
                            free_blocks INTEGER NOT NULL);
CREATE TABLE bb_scripts (schema_name VARCHAR(128) NOT NULL COLLATE NOCASE,
                         script_name VARCHAR(128) NOT NULL COLLATE NOCASE,
                         text LONG VARCHAR NOT NULL,
                         PRIMARY KEY (schema_name, script_name));
CREATE VIEW "SYSTEM.DBA_SCHEMAS" (SCHEMA_NAME) AS
    SELECT name FROM bb_schemas ORDER BY name;
CREATE VIEW "SYSTEM.DBA_SCRIPTS" (SCHEMA_NAME, SCRIPT_NAME) AS
    SELECT schema_name, script_name FROM bb_scripts ORDER BY schema_name, script_name;
CREATE VIEW "SYSTEM.DBA_SCRIPTS_TEXT" (SCHEMA_NAME, SCRIPT_NAME, TEXT) AS
    SELECT schema_name, script_name, text FROM bb_scripts ORDER BY schema_name, script_name;
CREATE VIEW "SYSTEM.DBA_DATA_FILES" (FILE_NAME, TOTAL_BLOCKS, FREE_BLOCKS, TABLESPACE_NAME) AS
    SELECT file_name, total_blocks, free_blocks, tablespace_name FROM bb_data_files ORDER BY id;
INSERT INTO bb_schemas VALUES ('SYSTEM');
)sql";

} // namespace

// Runs once on a new storage: it records format 1 and makes SYSTEM the first schema.
void create(Database& db)
{
    db.exec(CatalogDefinition);
}

// Returns the spelling that is stored, not the one asked for. Asking for "system" returns
// "SYSTEM"; an unknown name gives nothing.
std::optional<std::string> schemaName(Database& db, std::string_view name)
{
    Query query(db, "SELECT name FROM bb_schemas WHERE name = ?");
    query.bind(1, name);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

void addSchema(Database& db, std::string_view name)
{
    Query(db, "INSERT INTO bb_schemas (name) VALUES (?)").bind(1, name).run();
}

// Nothing when no user of that name exists, in any case.
std::optional<std::string> passwordHash(Database& db, std::string_view user)
{
    Query query(db, "SELECT password_hash FROM bb_users WHERE name = ?");
    query.bind(1, user);
    if (!query.step())
        return std::nullopt;
    return query.text(0);
}

// Every user's hash, in no order the query fixes.
std::vector<std::string> passwordHashes(Database& db)
{
    std::vector<std::string> hashes;
    Query query(db, "SELECT password_hash FROM bb_users");
    while (query.step())
        hashes.push_back(query.text(0));
    return hashes;
}

void addUser(Database& db, std::string_view name, std::string_view hash)
{
    Query(db, "INSERT INTO bb_users (name, password_hash) VALUES (?, ?)").bind(1, name).bind(2, hash).run();
}

bool tablespaceExists(Database& db, std::string_view name)
{
    Query query(db, "SELECT 1 FROM bb_tablespaces WHERE name = ?");
    query.bind(1, name);
    return query.step();
}

void addTablespace(Database& db, std::string_view name)
{
    Query(db, "INSERT INTO bb_tablespaces (name) VALUES (?)").bind(1, name).run();
}

bool dataFileKnown(Database& db, std::string_view path)
{
    Query query(db, "SELECT 1 FROM bb_data_files WHERE file_name = ?");
    query.bind(1, path);
    return query.step();
}

void addDataFile(Database& db, std::string_view tablespace, std::string_view path, long long totalBlocks,
                 long long freeBlocks)
{
    // The subquery stores the tablespace under its recorded spelling. For an unknown tablespace it
    // yields NULL, which the NOT NULL column refuses. A path that is already recorded breaks the
    // UNIQUE rule on file_name, which compares case and all.
    Query(db, "INSERT INTO bb_data_files (file_name, tablespace_name, total_blocks, free_blocks) "
              "VALUES (?, (SELECT name FROM bb_tablespaces WHERE name = ?), ?, ?)")
        .bind(1, path)
        .bind(2, tablespace)
        .bind(3, totalBlocks)
        .bind(4, freeBlocks)
        .run();
}

void putScript(Database& db, std::string_view schema, std::string_view name, std::string_view body)
{
    // "or replace": a script of that name in any case is replaced, and takes the new spelling.
    Query(db, "DELETE FROM bb_scripts WHERE schema_name = ? AND script_name = ?").bind(1, schema).bind(2, name).run();
    // The delete that goes before keeps the primary key from refusing this row.
    Query(db, "INSERT INTO bb_scripts (schema_name, script_name, text) VALUES (?, ?, ?)")
        .bind(1, schema)
        .bind(2, name)
        .bind(3, body)
        .run();
}

// Reports whether a row went. sqlite3_changes counts the rows of the connection's latest INSERT,
// UPDATE or DELETE, so it must be read straight after this delete.
bool dropScript(Database& db, std::string_view schema, std::string_view name)
{
    Query(db, "DELETE FROM bb_scripts WHERE schema_name = ? AND script_name = ?").bind(1, schema).bind(2, name).run();
    return sqlite3_changes(db.handle()) > 0;
}

namespace {

// IF NOT EXISTS lets putView run this on every call, on servers made before or after the table
// existed.
constexpr const char* ViewTable = "CREATE TABLE IF NOT EXISTS bb_views ("
                                  "schema_name VARCHAR(128) NOT NULL COLLATE NOCASE, "
                                  "view_name VARCHAR(128) NOT NULL COLLATE NOCASE, "
                                  "text LONG VARCHAR NOT NULL, "
                                  "PRIMARY KEY (schema_name, view_name))";

// Looks in sqlite_master, so that code which only reads or drops never makes the table.
bool hasViewTable(Database& db)
{
    Query query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'bb_views'");
    return query.step();
}

// Binds schema as the only parameter and takes column 0 as the name and column 1 as the text.
std::vector<NamedText> namedTexts(Database& db, const char* sql, std::string_view schema)
{
    std::vector<NamedText> result;
    Query query(db, sql);
    query.bind(1, schema);
    while (query.step())
        result.push_back({query.text(0), query.text(1)});
    return result;
}

} // namespace

// Makes the table when it is missing, then replaces a view of that name in any case, as putScript
// does for scripts.
void putView(Database& db, std::string_view schema, std::string_view name, std::string_view query)
{
    db.exec(ViewTable);
    Query(db, "DELETE FROM bb_views WHERE schema_name = ? AND view_name = ?").bind(1, schema).bind(2, name).run();
    Query(db, "INSERT INTO bb_views (schema_name, view_name, text) VALUES (?, ?, ?)")
        .bind(1, schema)
        .bind(2, name)
        .bind(3, query)
        .run();
}

// Without the table there is no view to remove, and none is made.
void dropView(Database& db, std::string_view schema, std::string_view name)
{
    if (hasViewTable(db))
        Query(db, "DELETE FROM bb_views WHERE schema_name = ? AND view_name = ?").bind(1, schema).bind(2, name).run();
}

// Sorts without regard to case ("alpha" before "Beta"); the plain comparison after it keeps the
// order fixed when names tie.
std::vector<NamedText> scriptsOf(Database& db, std::string_view schema)
{
    return namedTexts(db,
                      "SELECT script_name, text FROM bb_scripts WHERE schema_name = ? "
                      "ORDER BY script_name COLLATE NOCASE, script_name",
                      schema);
}

// A server without the table has no stored views.
std::vector<NamedText> viewsOf(Database& db, std::string_view schema)
{
    if (!hasViewTable(db))
        return {};
    return namedTexts(db,
                      "SELECT view_name, text FROM bb_views WHERE schema_name = ? "
                      "ORDER BY view_name COLLATE NOCASE, view_name",
                      schema);
}

// Only storage names holding a dot, such as "SYSTEM.DBA_SCHEMAS", pass; the bb_ tables and
// SQLite's internal tables have none. The flag is true for views.
std::vector<StoredObject> storedObjects(Database& db)
{
    std::vector<StoredObject> objects;
    Query query(db, "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND instr(name, '.') > 0");
    while (query.step())
        objects.push_back({query.text(0), query.text(1) == "view"});
    return objects;
}

std::vector<StoredColumn> storedColumns(Database& db, std::string_view storageName)
{
    std::vector<StoredColumn> columns;
    // The name "notnull" is quoted so that it reads as a column. The extra test in column 4 tells
    // a missing default apart from one whose text is empty. Rows come in declaration order (cid).
    Query query(db, "SELECT name, type, \"notnull\", dflt_value, dflt_value IS NULL FROM pragma_table_info(?) "
                    "ORDER BY cid");
    query.bind(1, storageName);
    while (query.step()) {
        columns.push_back({query.text(0), query.text(1), query.integer(2) != 0,
                           query.integer(4) != 0 ? std::nullopt : std::optional<std::string>(query.text(3))});
    }
    return columns;
}

} // namespace broadbase::storage::catalog
