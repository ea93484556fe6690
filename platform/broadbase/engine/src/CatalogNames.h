#pragma once

#include "Catalog.h"
#include "ColumnTypes.h"
#include "Database.h"
#include "Translator.h"

#include <unordered_map>

namespace broadbase {

// The columns of the tables a session has named, by the definition they were read from: reading
// them from the storage costs more than the one-row INSERT they serve, and a table that changes
// has a new definition.
struct TableColumnCache {
    std::unordered_map<std::string, std::vector<sql::StoredColumn>> tables;
};

// The translator's view of a session's catalogue.
class CatalogNames : public sql::NameLookup {
public:
    CatalogNames(storage::Database& db, std::string defaultSchema, TableColumnCache& columns)
        : db_(db), defaultSchema_(std::move(defaultSchema)), columns_(columns)
    {
    }

    std::optional<std::string> schemaName(std::string_view name) override
    {
        return storage::catalog::schemaName(db_, name);
    }
    bool tablespaceExists(std::string_view name) override { return storage::catalog::tablespaceExists(db_, name); }
    std::string defaultSchema() override { return defaultSchema_; }
    std::vector<sql::StoredColumn> tableColumns(std::string_view storageName) override
    {
        std::string definition;
        {
            storage::Query query(db_, "SELECT sql FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE");
            query.bind(1, storageName);
            if (!query.step())
                return {};
            definition = query.text(0);
        }
        auto [kept, added] = columns_.tables.try_emplace(definition);
        if (!added)
            return kept->second;
        storage::Query query(db_, "SELECT name, type FROM pragma_table_info(?)");
        query.bind(1, storageName);
        while (query.step()) {
            sql::StoredColumn column{query.text(0)};
            const std::string declared = query.text(1);
            if (declared.starts_with(types::ExactTextMarker)) {
                const ColumnType type = types::fromDeclaration(types::userDeclaration(declared));
                column.exact = true;
                column.precision = static_cast<int>(type.length);
                column.scale = type.scale;
            }
            kept->second.push_back(std::move(column));
        }
        return kept->second;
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

private:
    storage::Database& db_;
    std::string defaultSchema_;
    TableColumnCache& columns_;
};

} // namespace broadbase
