#include "parammodel/VYXSchemas.h"

#include <algorithm>

namespace parammodel {

VYXSchemas::VYXSchemas() : list_(QStringLiteral("schema"), QStringLiteral("ParamModel.VYXSchemas")) {}

VYXSchemaPtr VYXSchemas::Add(const QString& SchemaName)
{
    if (list_.contains(SchemaName))
        return {};
    auto schema = std::make_shared<VYXSchema>();
    schema->setName(SchemaName);
    list_.append(SchemaName, schema);
    return schema;
}

void VYXSchemas::Delete(int index)
{
    list_.remove(index);
}

void VYXSchemas::Delete(const QString& index)
{
    list_.remove(index);
}

bool VYXSchemas::SchemaNameExists(const QString& SchemaName) const
{
    return list_.contains(SchemaName);
}

VYXSchemaPtr VYXSchemas::Item(int index) const
{
    return list_.item(index);
}

VYXSchemaPtr VYXSchemas::Item(const QString& index) const
{
    return list_.item(index);
}

int VYXSchemas::Count() const
{
    return list_.count();
}

std::vector<VYXSchemaPtr> VYXSchemas::NewEnum() const
{
    return list_.items();
}

void VYXSchemas::Clear()
{
    list_.clear();
}

VYXSchemaPtr VYXSchemas::GetOrAdd(const QString& schemName)
{
    if (auto existing = list_.item(schemName))
        return existing;
    return Add(schemName);
}

void VYXSchemas::CopySchemas(const VYXSchemasPtr& schemas) const
{
    if (!schemas)
        return;
    // A snapshot, so that copying a list into itself walks a list that does not grow under it.
    for (const auto& own : NewEnum())
        own->CopySchema(schemas->GetOrAdd(own->Name()));
}

bool VYXSchemas::EqualSchemas(const VYXSchemasPtr& schemas) const
{
    if (!schemas || schemas->Count() != Count())
        return false;
    // Looked up by the given schema's name: a name that differs only in case finds the own schema
    // under its key, and EqualSchema then tells the names apart.
    return std::all_of(schemas->begin(), schemas->end(), [this](const VYXSchemaPtr& given) {
        return given->EqualSchema(Item(given->Name()));
    });
}

bool VYXSchemas::Dirty() const
{
    return std::any_of(begin(), end(), [](const VYXSchemaPtr& s) { return s->Dirty(); });
}

void VYXSchemas::setDirty(bool value)
{
    for (const auto& schema : list_)
        schema->setDirty(value);
}

bool VYXSchemas::AnySelected() const
{
    return std::any_of(begin(), end(), [](const VYXSchemaPtr& s) { return s->Selected(); });
}

} // namespace parammodel
