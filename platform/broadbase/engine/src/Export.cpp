/*
 * Writes one schema's objects as SQL script files into a folder named after the schema, inside a
 * folder taken from the arguments. The arguments are the schema, the folder and a list of "0"/"1"
 * flags that choose what goes in. Each kind of object gets its own file, and every statement ends
 * with a "/" line. MASTER.sql lists the other files as "@name" lines. All text is first gathered
 * in memory as Windows-1252 with CRLF line ends. Nothing reaches the disk until all files are
 * complete, and MASTER.sql is written last. The caller receives one summary line with the count of
 * each kind.
 */
#include "Export.h"

#include "Catalog.h"
#include "ColumnTypes.h"
#include "Lexer.h"
#include "broadbase/OwnerFiles.h"
#include "broadbase/ServerError.h"
#include "host/Windows1252.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace broadbase::exporting {

namespace {

constexpr const char* ExportFunctionTitle = "GENERIC.EXPORT4INSTALLER";

// Positions of the flags within the arguments after the schema and folder. Replace lets a new
// export overwrite one already in the folder.
enum Flag { Tables = 0, Views, Links, Sources, Scripts, Constraints, Replace };

// MASTER.sql comes first here so that MASTER's loop can skip it by starting at 1. The order of the
// rest is the order MASTER lists them.
constexpr std::array<const char*, 6> ExportFiles = {"MASTER.sql", "tables.sql", "views.sql",
                                                    "links.sql",  "sources.sql", "scripts.sql"};

// The lines of a stored text, without line-end characters and without the line break that ends
// the text.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // For example, "a\r\nb\n" gives {"a", "b"}, "a\n\nb" keeps the empty middle line, and an empty
    // text gives no lines.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class ExportFile {
public:
    ExportFile(const std::filesystem::path& path) : path_(path) {}

    // Lines are only gathered here; the file is created and filled by write().
    void line(const std::string& text) { content_ += host::windows1252::fromUtf8(text) + "\r\n"; }

    void write() const
    {
        // what a server holds is its owner's alone, also when written out
        const int fd = files::createOwnerFile(path_, O_WRONLY);
        // A negative descriptor is reported with errno's text. The writer's own error code is
        // reported the same way below.
        if (fd < 0)
            throw ServerError(Failure::General, "Could not write " + path_.string() + ": " + std::strerror(errno));
        if (const int error = files::writeFlushAndClose(fd, content_); error != 0)
            throw ServerError(Failure::General, "Could not write " + path_.string() + ": " + std::strerror(error));
    }

private:
    std::filesystem::path path_;
    std::string content_;
};

std::string qualified(const std::string& schema, const std::string& name)
{
    return sql::quoteName(schema) + "." + sql::quoteName(name);
}

std::vector<std::string> tablesOf(storage::Database& db, const std::string& schema)
{
    // Client tables are stored as "schema.table". The prefix match also requires at least one
    // character after the dot.
    const std::string prefix = schema + ".";
    std::vector<std::string> tables;
    storage::Query query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (query.step()) {
        const std::string name = query.text(0);
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
            tables.push_back(name.substr(prefix.size()));
    }
    // Names are ordered case-insensitively. Ties are broken by their exact text, so the order is
    // the same on every run.
    std::sort(tables.begin(), tables.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = sql::upperCase(a);
        const std::string ub = sql::upperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    return tables;
}

void writeTable(ExportFile& file, storage::Database& db, const std::string& schema, const std::string& table,
                bool constraints)
{
    storage::Query columns(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid");
    columns.bind(1, schema + "." + table);
    std::vector<std::string> items;
    std::vector<std::pair<long long, std::string>> key;
    while (columns.step()) {
        std::string item = "  " + sql::quoteName(columns.text(0));
        // A declaration that maps to empty text leaves the column without a type.
        if (const std::string declared(types::userDeclaration(columns.text(1))); !declared.empty())
            item += " " + declared;
        if (constraints) {
            if (!columns.text(3).empty())
                item += " DEFAULT " + columns.text(3);
            if (columns.integer(2) != 0)
                item += " NOT NULL";
            // pk gives the column's 1-based place in the primary key (0 when not in it). Sorting
            // the pairs by it restores the key's order whatever the column order.
            if (columns.integer(4) > 0)
                key.emplace_back(columns.integer(4), columns.text(0));
        }
        items.push_back(item);
    }
    // With constraints off, no column enters key, so the table gets no key line.
    if (!key.empty()) {
        std::sort(key.begin(), key.end());
        std::string list;
        for (const auto& [position, column] : key)
            list += (list.empty() ? "" : ", ") + sql::quoteName(column);
        items.push_back("  PRIMARY KEY (" + list + ")");
    }
    file.line("CREATE TABLE " + qualified(schema, table) + " (");
    for (std::size_t i = 0; i < items.size(); ++i)
        file.line(items[i] + (i + 1 < items.size() ? "," : ""));
    file.line(")");
    file.line("/");
}

long long flagValue(const std::string& text, std::size_t index)
{
    // Only the exact texts "0" and "1" are accepted. The message counts flags from 1.
    if (text != "0" && text != "1")
        throw ServerError(Failure::Syntax, std::string(ExportFunctionTitle) + ": flag " + std::to_string(index + 1)
                                               + " must be 0 or 1, not " + text);
    return text == "1";
}

} // namespace

std::vector<std::string> exportForInstaller(storage::Database& db, const std::filesystem::path& serverFolder,
                                            const std::vector<std::string>& arguments)
{
    // Argument 0 is the schema, argument 1 the folder, and the flags follow.
    if (arguments.size() != 2 + FlagCount)
        throw ServerError(Failure::Syntax, std::string(ExportFunctionTitle)
                                               + " takes a schema, a folder and 14 flags (0 or 1)");
    std::array<bool, FlagCount> flags{};
    for (std::size_t i = 0; i < FlagCount; ++i)
        flags[i] = flagValue(arguments[2 + i], i) != 0;

    // From here on the name the catalogue returns is used, for the folder and for the text
    // written.
    const std::optional<std::string> schema = storage::catalog::schemaName(db, arguments[0]);
    if (!schema)
        throw ServerError(Failure::SchemaNotFound, "Schema " + arguments[0] + " does not exist");
    // Refusing '/', "." and ".." keeps the schema's folder exactly one level below the chosen
    // folder.
    if (schema->find('/') != std::string::npos || *schema == "." || *schema == "..")
        throw ServerError(Failure::General, "Schema " + *schema + " cannot name a folder");
    if (arguments[1].empty())
        throw ServerError(Failure::Syntax, std::string(ExportFunctionTitle) + " needs a folder");
    std::filesystem::path root(arguments[1]);
    // A relative folder is taken from the server's folder, not from the process's working folder.
    if (root.is_relative())
        root = serverFolder / root;
    const std::filesystem::path folder = (std::filesystem::absolute(root) / *schema).lexically_normal();

    std::error_code ec;
    // An existing MASTER.sql marks a complete earlier export, so only Replace may overwrite it.
    // With the error code, a failing check counts as absent.
    if (std::filesystem::exists(folder / "MASTER.sql", ec) && !flags[Replace])
        throw ServerError(Failure::General, "An export of schema " + *schema + " exists already in " + folder.string());
    files::makeOwnerFolders(folder);
    // Old files are deleted before anything is written. If this run fails midway, no MASTER.sql
    // remains to make a partial folder look complete.
    for (const char* name : ExportFiles)
        std::filesystem::remove(folder / name, ec);

    std::vector<std::string> counts;
    auto counted = [&](std::size_t n, const char* kind) {
        counts.push_back(std::to_string(n) + " " + kind);
    };

    ExportFile tables(folder / "tables.sql");
    tables.line("-- Tables of schema " + sql::quoteName(*schema));
    std::size_t tableCount = 0;
    // Without the flag, the file still exists and holds only its heading line.
    if (flags[Tables]) {
        for (const std::string& table : tablesOf(db, *schema)) {
            writeTable(tables, db, *schema, table, flags[Constraints]);
            ++tableCount;
        }
    }
    counted(tableCount, "tables");

    ExportFile views(folder / "views.sql");
    views.line("-- Views of schema " + sql::quoteName(*schema));
    std::size_t viewCount = 0;
    if (flags[Views]) {
        for (const storage::catalog::NamedText& view : storage::catalog::viewsOf(db, *schema)) {
            views.line("CREATE VIEW " + qualified(*schema, view.name) + " AS");
            // Stored view text is copied line by line, without change.
            for (const std::string& line : linesOf(view.text))
                views.line(line);
            views.line("/");
            ++viewCount;
        }
    }
    counted(viewCount, "views");

    // The server keeps no links or sources of its own; their files say so and hold no objects.
    ExportFile links(folder / "links.sql");
    links.line("-- Links of schema " + sql::quoteName(*schema));
    counted(0, "links");
    ExportFile sources(folder / "sources.sql");
    sources.line("-- Sources of schema " + sql::quoteName(*schema));
    counted(0, "sources");

    ExportFile scripts(folder / "scripts.sql");
    scripts.line("-- Scripts of schema " + sql::quoteName(*schema));
    std::size_t scriptCount = 0;
    if (flags[Scripts]) {
        for (const storage::catalog::NamedText& script : storage::catalog::scriptsOf(db, *schema)) {
            scripts.line("CREATE OR REPLACE SCRIPT " + qualified(*schema, script.name));
            scripts.line("AS");
            for (const std::string& line : linesOf(script.text))
                scripts.line(line);
            scripts.line("/");
            ++scriptCount;
        }
    }
    counted(scriptCount, "scripts");

    // MASTER.sql marks the folder as a schema export; it is written last, so that a folder holding
    // it holds the whole export.
    ExportFile master(folder / "MASTER.sql");
    master.line("-- Export for Installer of schema " + sql::quoteName(*schema));
    // Starts at 1 so the master file does not list itself.
    for (std::size_t i = 1; i < ExportFiles.size(); ++i)
        master.line(std::string("@") + ExportFiles[i]);
    // The files are written in this order. If any write throws, MASTER.sql is never written, and
    // the deletion above has already removed an old one.
    tables.write();
    views.write();
    links.write();
    sources.write();
    scripts.write();
    master.write();

    // For example: "Schema S exported to /data/S: 3 tables, 1 views, 0 links, 0 sources, 2
    // scripts". The counts follow the order in which they were collected.
    std::string summary = "Schema " + *schema + " exported to " + folder.string() + ":";
    for (std::size_t i = 0; i < counts.size(); ++i)
        summary += (i == 0 ? " " : ", ") + counts[i];
    return {summary};
}

} // namespace broadbase::exporting
