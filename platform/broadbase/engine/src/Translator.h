#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace broadbase::sql {

enum class StatementKind {
    Query,           // SELECT
    Insert,
    Update,
    Delete,
    CreateTable,
    DropTable,
    CreateScript,    // create or replace script "S"."N" as <body>
    DropScript,
    AlterTablespace, // ALTER TABLESPACE T ADD DATAFILE 'path' SIZE nM
    CreateView,      // CREATE VIEW S.V AS SELECT ...
    DropView,
    ExportForInstaller, // SELECT * FROM GENERIC.EXPORT4INSTALLER(schema, folder, 14 flags)
};

// A column of a table as the storage keeps it. An exact column's values are stored as their text
// rounded to the column's scale; an integer column's values are whole numbers of its type.
struct StoredColumn {
    std::string name;
    bool exact = false;
    int precision = 0; // exact columns
    int scale = 0;
    std::string integerType = {}; // integer columns: SMALLINT, INTEGER or BIGINT; empty for others

    // Whether every write hands the column its value through the server's function for its kind,
    // which refuses a value the column cannot hold as computed.
    bool checksWrites() const { return exact || !integerType.empty(); }
};

// What the translator needs to know of the server's catalogue.
class NameLookup {
public:
    virtual ~NameLookup() = default;
    // The schema's name as the catalogue spells it, or nothing when there is no such schema.
    virtual std::optional<std::string> schemaName(std::string_view name) = 0;
    virtual bool tablespaceExists(std::string_view name) = 0;
    // The schema of names written without one (the user's own); may be empty.
    virtual std::string defaultSchema() = 0;
    // The columns of a table or view, by its storage name, in its order (those that take values; a
    // view's column is exact when it shows an exact column as it is); none when there is no such
    // table or view.
    virtual std::vector<StoredColumn> tableColumns(std::string_view storageName) = 0;
    // The number of columns of a query's result (storage SQL); nothing when the storage cannot
    // prepare it alone.
    virtual std::optional<int> resultColumns(std::string_view) { return std::nullopt; }
    // Whether the storage can prepare the statement (storage SQL) as it stands; true when it cannot
    // tell.
    virtual bool prepares(std::string_view) { return true; }
};

// A statement of the server's dialect made ready to run: either SQL for the storage (tables) or the
// pieces of a statement that the server carries out itself (scripts, data files).
struct Translation {
    StatementKind kind = StatementKind::Query;
    std::string storageSql; // the statement for SQLite (tables and queries)
    std::string schema;     // scripts: the schema as the catalogue spells it
    std::string name;       // scripts: the script's name; data files: the tablespace's name
    std::string body;       // scripts: the text after "as", byte for byte
    std::string path;       // data files: the file's path
    long long megabytes = 0;// data files: the size
    // views: schema and name as for scripts, body the query after AS as written (without a closing
    // semicolon); storageSql creates or drops the view in the storage
    std::vector<std::string> arguments; // server functions: the values of the arguments, in order
};

// The name of the export function of schema GENERIC.
inline constexpr std::string_view ExportFunctionName = "EXPORT4INSTALLER";

// Tables live in the storage under one name made of schema, a dot and table ("GENERIC.PARAMETERS"),
// so that any number of schemas share one database; names compare without regard to case.
std::string storageTableName(std::string_view schema, std::string_view table);

// The dictionary view of that name (DBA_SCHEMAS, DBA_SCRIPTS, DBA_SCRIPTS_TEXT, DBA_DATA_FILES,
// without regard to case), as the catalogue spells it; nothing for any other name.
std::optional<std::string> dictionaryView(std::string_view name);

// Translates one statement. Throws ServerError for a statement the server does not accept.
Translation translate(std::string_view statement, NameLookup& names);

// The marker of the length checks that CREATE TABLE adds for VARCHAR(n); a failing check names it,
// and the server turns that into "value too long".
inline constexpr std::string_view LengthCheckPrefix = "BBLEN:";

} // namespace broadbase::sql
