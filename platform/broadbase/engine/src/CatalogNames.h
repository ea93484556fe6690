#pragma once

#include "Catalog.h"
#include "ColumnTypes.h"
#include "Database.h"
#include "Translator.h"
#include "broadbase/Names.h"

#include <unordered_map>

namespace broadbase {

// The columns of the tables a session has named, by storage name in upper case: reading them from
// the storage costs more than the one-row INSERT they serve. They hold for one schema version of
// the storage; any table made, dropped or changed since (by any session or process) makes them
// read anew.
struct TableColumnCache {
    long long schemaVersion = -1;
    std::unordered_map<std::string, std::vector<sql::StoredColumn>> tables;
};

// The translator's view of a session's catalogue, read in one snapshot of the storage: the tables
// it names, their columns and the statement compiled from them are of one instant.
class CatalogNames : public sql::NameLookup {
public:
    CatalogNames(storage::Snapshot& snapshot, std::string defaultSchema, TableColumnCache& columns)
        : db_(snapshot.database()), defaultSchema_(std::move(defaultSchema)), columns_(columns)
    {
        if (columns_.schemaVersion != snapshot.schemaVersion()) {
            columns_.tables.clear();
            columns_.schemaVersion = snapshot.schemaVersion();
        }
    }

    std::optional<std::string> schemaName(std::string_view name) override
    {
        return storage::catalog::schemaName(db_, name);
    }
    bool tablespaceExists(std::string_view name) override { return storage::catalog::tablespaceExists(db_, name); }
    std::string defaultSchema() override { return defaultSchema_; }
    std::vector<sql::StoredColumn> tableColumns(std::string_view storageName) override
    {
        std::string key(storageName);
        for (char& c : key)
            c = upperAscii(c);
        if (const auto kept = columns_.tables.find(key); kept != columns_.tables.end())
            return kept->second;
        std::vector<sql::StoredColumn> columns;
        storage::Query query(db_, "SELECT p.name, p.type FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                                  "WHERE m.type IN ('table', 'view') AND m.name = ? COLLATE NOCASE ORDER BY p.cid");
        query.bind(1, storageName);
        while (query.step()) {
            sql::StoredColumn column{query.text(0)};
            const std::string declared = query.text(1);
            const ColumnType type = types::fromDeclaration(types::userDeclaration(declared));
            if (declared.starts_with(types::ExactTextMarker)) {
                column.exact = true;
                column.precision = static_cast<int>(type.length);
                column.scale = type.scale;
            } else if (types::integerRange(type.kind)) {
                column.integerType = types::integerTypeName(type.kind);
            }
            columns.push_back(std::move(column));
        }
        return columns_.tables.emplace(std::move(key), std::move(columns)).first->second;
    }

    std::optional<int> resultColumns(std::string_view storageQuery) override
    {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_.handle(), storageQuery.data(), static_cast<int>(storageQuery.size()),
                                          &stmt, nullptr);
        const std::optional<int> count = rc == SQLITE_OK && stmt != nullptr ? std::optional<int>(sqlite3_column_count(stmt))
                                                                           : std::nullopt;
        sqlite3_finalize(stmt);
        return count;
    }

    bool prepares(std::string_view storageSql) override { return resultColumns(storageSql).has_value(); }

private:
    storage::Database& db_;
    std::string defaultSchema_;
    TableColumnCache& columns_;
};

} // namespace broadbase
