#pragma once

#include "Catalog.h"
#include "ColumnTypes.h"
#include "Database.h"
#include "Translator.h"

namespace broadbase {

// The translator's view of a session's catalogue.
class CatalogNames : public sql::NameLookup {
public:
    CatalogNames(storage::Database& db, std::string defaultSchema) : db_(db), defaultSchema_(std::move(defaultSchema)) {}

    std::optional<std::string> schemaName(std::string_view name) override
    {
        return storage::catalog::schemaName(db_, name);
    }
    bool tablespaceExists(std::string_view name) override { return storage::catalog::tablespaceExists(db_, name); }
    std::string defaultSchema() override { return defaultSchema_; }
    std::vector<sql::StoredColumn> tableColumns(std::string_view storageName) override
    {
        std::vector<sql::StoredColumn> columns;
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
            columns.push_back(std::move(column));
        }
        return columns;
    }

private:
    storage::Database& db_;
    std::string defaultSchema_;
};

} // namespace broadbase
