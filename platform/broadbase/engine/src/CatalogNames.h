#pragma once

#include "Catalog.h"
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

private:
    storage::Database& db_;
    std::string defaultSchema_;
};

} // namespace broadbase
