#pragma once

#include "parammodel/KeyedList.h"
#include "parammodel/Types.h"
#include "parammodel/VYXSchema.h"

#include <QString>
#include <vector>

namespace parammodel {

// A keyed list of warehouse schemas: every schema of the warehouse (the root's list) or the schemas
// of one cluster. Keys are the schema names, unique without regard to case, in insertion order.
// One list object may be shared by several holders (see VYXCluster::setSchemas).
class VYXSchemas {
public:
    using const_iterator = KeyedList<VYXSchema>::const_iterator;

    VYXSchemas();
    VYXSchemas(const VYXSchemas&) = delete;
    VYXSchemas& operator=(const VYXSchemas&) = delete;

    // A new schema under SchemaName, named through its setter (so a non-empty name starts Dirty);
    // an empty pointer, and no change, when the name is taken already.
    VYXSchemaPtr Add(const QString& SchemaName);
    // Removes the schema at a position (from 1) or under a key; raises host::Error
    // (NoSuchItemNumber) when there is none.
    void Delete(int index);
    void Delete(const QString& index);
    bool SchemaNameExists(const QString& SchemaName) const;
    // The schema at a position (from 1) or under a key; an empty pointer when there is none.
    VYXSchemaPtr Item(int index) const;
    VYXSchemaPtr Item(const QString& index) const;
    int Count() const;
    // The schemas in list order, as they are now.
    std::vector<VYXSchemaPtr> NewEnum() const;
    void Clear();
    VYXSchemaPtr GetOrAdd(const QString& schemName);

    // Merges this list into schemas: each own schema is copied into the target's schema of the same
    // name, which is added when missing. Schemas that only the target holds stay. No object: nothing.
    void CopySchemas(const VYXSchemasPtr& schemas) const;
    // True when schemas holds as many schemas as this list and each of them equals the own schema of
    // its name. Order does not matter; the case of names does.
    bool EqualSchemas(const VYXSchemasPtr& schemas) const;

    // True when any schema is Dirty; the setter gives every schema the value.
    bool Dirty() const;
    void setDirty(bool value);
    bool AnySelected() const;

    // Range-for over the schemas in list order; the list must not change meanwhile.
    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }

private:
    KeyedList<VYXSchema> list_;
};

} // namespace parammodel
